# Per-target warnings; CALC_WERROR turns them into errors (CI and the test command set it).
function(calc_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wconversion
                                             -Wsign-conversion)
    if(CALC_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
