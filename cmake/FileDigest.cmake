# cmake -DOUTPUT=<header> -DNAME=<constant> -DFILES=<a;b;...> -P FileDigest.cmake
# Writes a header holding one SHA-1 over the named files' contents (each preceded by its length),
# so that the program can tell what it was built from without reading those files at run time.
set(all "")
foreach(file IN LISTS FILES)
    file(READ ${file} content HEX)
    string(LENGTH "${content}" length)
    string(APPEND all "${length}:${content};")
endforeach()
string(SHA1 digest "${all}")
set(text "#pragma once\n\n// Generated at build time: a digest of what the faces drawn at run time are drawn from.\ninline constexpr const char* ${NAME} = \"${digest}\";\n")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
