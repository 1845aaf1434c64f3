# The installed copy, relocatable under any prefix: the program finds its data and its audio module
# relative to its own folder (bin/../share/calc_tr48, bin/../lib/calc_tr48).
include(GNUInstallDirs)

set(CALC_APP_ID io.github.calc_tr48.Calc_TR48)

install(TARGETS calc_tr48 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(CALC_BUILD_GUI)
    # The module's folder is fixed relative to the program: not the multiarch library folder.
    install(TARGETS calc_sound LIBRARY DESTINATION lib/calc_tr48)
endif()

# The installed program and module carry no symbol tables or debugging sections, however the
# install is run (cmake --install with or without --strip, CPack).
option(CALC_STRIP_INSTALLED "Strip the installed program and audio module" ON)
if(CALC_STRIP_INSTALLED AND CMAKE_STRIP)
    set(calc_installed_binaries "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:calc_tr48>")
    if(CALC_BUILD_GUI)
        list(APPEND calc_installed_binaries "lib/calc_tr48/$<TARGET_FILE_NAME:calc_sound>")
    endif()
    install(CODE "
        foreach(file ${calc_installed_binaries})
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                            RESULT_VARIABLE stripped)
            if(NOT stripped EQUAL 0)
                message(FATAL_ERROR \"could not strip \${file}\")
            endif()
        endforeach()")
endif()

install(DIRECTORY ${CALC_PROGRAM_DIR}/Sys/Sound DESTINATION ${CMAKE_INSTALL_DATADIR}/calc_tr48/Sys
        FILES_MATCHING PATTERN "*.wav")
install(DIRECTORY ${CALC_PROGRAM_DIR}/Help DESTINATION ${CMAKE_INSTALL_DATADIR}/calc_tr48)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${CALC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${CALC_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${CALC_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CALC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${CMAKE_SOURCE_DIR}/assets/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME calc_tr48.svg)
if(CALC_BUILD_GUI)
    foreach(size ${CALC_ICON_SIZES})
        install(FILES ${CALC_ICON_DIR}/${size}x${size}/apps/calc_tr48.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()

configure_file(${CMAKE_SOURCE_DIR}/packaging/calc_tr48.1.in ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1 @ONLY)
find_program(CALC_GZIP gzip)
if(CALC_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1.gz
        COMMAND ${CALC_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1 > ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1.gz
        DEPENDS ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1 VERBATIM)
    add_custom_target(man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    install(FILES ${CMAKE_BINARY_DIR}/packaging/calc_tr48.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The documentation folder has the package's name (Debian allows no "_" in it); the licence is
# also the package's copyright file, and the changelog is in Debian's form.
set(CALC_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/calc-tr48)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CALC_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CALC_DOC_DIR} RENAME copyright)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
if(CALC_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        COMMAND ${CALC_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
    add_custom_target(changelog_gz ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CALC_DOC_DIR})
endif()

# A Debian package: cpack -G DEB in the build folder (scripts/package.sh). Its dependencies come
# from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calc-tr48)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Calc_TR48 developers")
set(CPACK_PACKAGE_CONTACT "Calc_TR48 developers <calc-tr48@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emulator of an eight-digit desk calculator")
set(CPACK_PACKAGE_DESCRIPTION "A desk calculator on the screen: a window with keys, an eight-digit
display and a paper log of every calculation, driven by the mouse or the
keyboard. A batch mode without a window reads key presses from standard input.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so not found by dpkg-shlibdeps: Qt's SVG image plugin draws the screen-high face.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/Calc_TR48)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/calc-tr48/calc_tr48")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
