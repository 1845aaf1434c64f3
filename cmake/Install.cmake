# The installed copy, relocatable under any prefix: the program finds its data and its audio module
# relative to its own folder (bin/../share/calc_tr48, bin/../lib/calc_tr48).
include(GNUInstallDirs)

set(CALC_APP_ID io.github.calc_tr48.Calc_TR48)

install(TARGETS calc_tr48 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(CALC_BUILD_GUI)
    # The module's folder is fixed relative to the program: not the multiarch library folder.
    install(TARGETS calc_sound LIBRARY DESTINATION lib/calc_tr48)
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

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/calc_tr48)
