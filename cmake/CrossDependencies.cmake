# What a cross build takes from the build machine instead of the target's sysroot: Boost's headers
# (header-only, the same for every target) and GoogleTest built from its sources.

# Boost::headers over the build machine's Boost alone: a folder holding only a link to
# <include>/boost, so that none of the build machine's other headers shadows the target's own.
function(calc_cross_boost_headers)
    set(CALC_BOOST_HOST_INCLUDE_DIR /usr/include CACHE PATH "The build machine's folder holding boost/")
    if(NOT EXISTS ${CALC_BOOST_HOST_INCLUDE_DIR}/boost/version.hpp)
        message(FATAL_ERROR "Boost headers not found in ${CALC_BOOST_HOST_INCLUDE_DIR}: install libboost-dev "
                            "(scripts/deps.sh)")
    endif()
    set(only_boost ${CMAKE_BINARY_DIR}/host-boost)
    file(MAKE_DIRECTORY ${only_boost})
    file(CREATE_LINK ${CALC_BOOST_HOST_INCLUDE_DIR}/boost ${only_boost}/boost SYMBOLIC)
    add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
    set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${only_boost})
endfunction()

# GoogleTest and GoogleMock from Debian's source package, with the targets find_package(GTest) names.
function(calc_cross_googletest)
    set(CALC_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (googletest package)")
    if(NOT EXISTS ${CALC_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${CALC_GOOGLETEST_SOURCE_DIR}: install googletest "
                            "(scripts/deps.sh)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${CALC_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(lib gtest gtest_main gmock gmock_main)
        if(NOT TARGET GTest::${lib})
            add_library(GTest::${lib} ALIAS ${lib})
        endif()
    endforeach()
endfunction()
