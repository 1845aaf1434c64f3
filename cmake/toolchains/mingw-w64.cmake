# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the -posix compilers: std::thread and
# std::mutex need the winpthreads model). The executables link the GCC runtime, the C++ library and
# winpthreads statically so that each .exe runs alone, and the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(calc_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${calc_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${calc_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${calc_mingw_triplet}-windres)

# Libraries and packages come from the mingw-w64 sysroot only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${calc_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs (and gtest_discover_tests) run through Wine, by a script that starts a program
# again when Wine itself could not start it.
find_program(CALC_WINE wine)
if(CALC_WINE)
    get_filename_component(calc_wine_run "${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh" ABSOLUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${calc_wine_run})
endif()
