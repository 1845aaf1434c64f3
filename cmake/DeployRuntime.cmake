# Copies the libraries that the given Windows programs and modules load, and that neither Windows
# nor windeployqt provides (the compiler's run-time libraries), into the
# program folder. Run as a script:
#   cmake -DPROGRAM_DIR=<folder> -DBINARIES=<a.exe;b.dll> -DSEARCH_DIRS=<folders>
#         -DTOOL=<objdump|dumpbin> -DTOOL_COMMAND=<path> -P DeployRuntime.cmake
# Libraries found in the system's folders stay there; libraries that cannot be found are listed and
# fail the step, except the system's own (found on Windows, not on a build machine of another system).
foreach(variable PROGRAM_DIR BINARIES TOOL TOOL_COMMAND)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "DeployRuntime.cmake: ${variable} is not set")
    endif()
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL ${TOOL})
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${TOOL_COMMAND})

set(executables "")
set(modules "")
foreach(binary ${BINARIES})
    if(binary MATCHES "\\.[Ee][Xx][Ee]$")
        list(APPEND executables ${binary})
    else()
        list(APPEND modules ${binary})
    endif()
endforeach()

# The system's libraries by name: the API sets, the Windows DLLs every program has, the C run-time
# of the system (UCRT) and the graphics and sound stack.
set(system_names
    "^api-ms-" "^ext-ms-"
    "^(kernel32|kernelbase|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|uxtheme|dwmapi|imm32|winmm|version|ws2_32|mpr|netapi32|userenv|wtsapi32|setupapi|cfgmgr32|crypt32|bcrypt|secur32|authz|ntdll|rpcrt4|msvcrt|ucrtbase|vcruntime140|vcruntime140_1|msvcp140|msvcp140_1|msvcp140_2|opengl32|glu32|d3d9|d3d11|d3d12|dxgi|dcomp|dwrite|d2d1|mf|mfplat|mfreadwrite|mfuuid|evr|propsys|avrt|ksuser|shcore|winspool.drv|dnsapi|iphlpapi|wininet|winhttp|usp10|mscms|ncrypt|powrprof|wevtapi|hid|synchronization)\\.dll$")

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    LIBRARIES ${modules}
    DIRECTORIES ${SEARCH_DIRS} ${PROGRAM_DIR}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES ${system_names}
    POST_EXCLUDE_REGEXES "[/\\\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\\\]" "[/\\\\][Ss][Yy][Ss][Ww][Oo][Ww]64[/\\\\]")

set(copied "")
foreach(library ${resolved})
    get_filename_component(name ${library} NAME)
    get_filename_component(folder ${library} DIRECTORY)
    file(REAL_PATH ${folder} folder)
    file(REAL_PATH ${PROGRAM_DIR} program_folder)
    if(folder STREQUAL program_folder)
        continue()
    endif()
    file(COPY ${library} DESTINATION ${PROGRAM_DIR})
    list(APPEND copied ${name})
endforeach()
if(copied)
    list(JOIN copied ", " copied_text)
    message(STATUS "Copied beside the program: ${copied_text}")
endif()
if(unresolved)
    list(JOIN unresolved ", " missing_text)
    message(FATAL_ERROR "Libraries the program loads that were not found (add their folder to SEARCH_DIRS): "
                        "${missing_text}")
endif()
