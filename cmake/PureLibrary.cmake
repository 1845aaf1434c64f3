# A library that must build without Qt: no Qt include path, no moc. An accidental
# #include <QString> in such a library fails to compile, which guards the boundary.
function(calc_add_pure_library target)
    add_library(${target} STATIC ${ARGN})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    calc_set_warnings(${target})
endfunction()

# A Qt library of the face or the shell.
function(calc_add_qt_library target)
    add_library(${target} STATIC ${ARGN})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    calc_set_warnings(${target})
endfunction()
