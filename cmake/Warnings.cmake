# Per-target warnings; CALC_WERROR turns them into errors (CI and the test command set it).
# With MSVC: level 4 and standard conformance (the sources are read as UTF-8 for every target,
# in the top CMakeLists.txt).
function(calc_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive-)
        if(CALC_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
        return()
    endif()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wconversion
                                             -Wsign-conversion)
    if(CALC_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
