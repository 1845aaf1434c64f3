# Fails when a source outside src/platform/ includes a header of the operating system or of the
# windowing system: such calls belong behind the platform's interfaces, where a back end for
# another system replaces them. Run by the build (the check_system_includes target) with
# -DSOURCE_DIR=<src folder>.
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckSystemIncludes.cmake: SOURCE_DIR is not set")
endif()

# POSIX and Linux headers, X11 and XCB, Win32. <csignal> is listed with <signal.h>: outside the
# platform nothing may send or catch signals.
set(system_header_regex
    "^[ \t]*#[ \t]*include[ \t]*[<\"]((unistd|fcntl|poll|signal|csignal|pwd|grp|dlfcn|dirent|termios|pthread|spawn|sched|semaphore|syslog|netdb|ifaddrs|libgen|glob|fnmatch|utime|mqueue|link|wordexp)(\\.h)?|(sys|netinet|arpa|linux|X11|xcb|xkbcommon)/[^>\"]*|[Ww]indows\\.h|[Ww]insock2?\\.h|[Ww]s2tcpip\\.h|[Ss]hl[Oo]bj\\.h|[Ss]hellapi\\.h|io\\.h|direct\\.h|process\\.h)[>\"]")

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc ${SOURCE_DIR}/*.c)
set(offenders "")
foreach(source ${sources})
    if(source MATCHES "^platform/")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
        if(line MATCHES "${system_header_regex}")
            string(STRIP "${line}" line)
            list(APPEND offenders "  src/${source}: ${line}")
        endif()
    endforeach()
endforeach()

if(offenders)
    list(JOIN offenders "\n" report)
    message(FATAL_ERROR
        "System headers outside src/platform/:\n${report}\n"
        "Operating-system, X11 and Win32 calls belong behind the interfaces of src/platform/ "
        "(Files.h, InstanceChannel.h, TerminationSignals.h, System.h, Platform.h).")
endif()
