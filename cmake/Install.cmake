# What `cmake --install` puts where (GNUInstallDirs), and the Debian package `make package` builds.
set(TESSARY_APP_ID org.tessary.Tessary)
set(TESSARY_DATA ${CMAKE_SOURCE_DIR}/data)

install(TARGETS tessary32 quorlin32 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help file and the help pages, found relative to the installed program.
install(FILES ${CMAKE_SOURCE_DIR}/share/Tessary.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/tessary)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/help DESTINATION ${CMAKE_INSTALL_DATADIR}/tessary)

# The bus starts the installed server by its name.
set(QUORLIN32_INSTALLED ${CMAKE_INSTALL_FULL_BINDIR}/quorlin32)
configure_file(${TESSARY_DATA}/QUORLIB.Quorlin32.service.in
               ${CMAKE_BINARY_DIR}/data/QUORLIB.Quorlin32.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/QUORLIB.Quorlin32.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/services)

# The desktop: the project file type, the two entries, the icons, the metainfo, the manuals.
install(FILES ${TESSARY_DATA}/${TESSARY_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${TESSARY_DATA}/${TESSARY_APP_ID}.desktop ${TESSARY_DATA}/${TESSARY_APP_ID}.Project.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${TESSARY_DATA}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${TESSARY_DATA}/${TESSARY_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/data/${TESSARY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${TESSARY_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
set(DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
foreach(page tessary32.1 quorlin32.1)
  configure_file(${TESSARY_DATA}/man/${page} ${CMAKE_BINARY_DIR}/data/man/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/data/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# --- the Debian package; its dependencies come from the shared libraries the programs use.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_CONTACT "Tessary developers <tessary@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML source editor with tag commands, wizards and projects")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessary is an editor for writing HTML by hand: tag commands and wizard dialogs compose HTML \
at the selection, a document outline lists what a page refers to, QuickCheck colours its tags \
and a project manager keeps the files of a site. Quorlin32, its utility server on the D-Bus \
session bus, comes with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The server is started by the session bus; the desktop databases refresh through their triggers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus-session-bus | default-dbus-session-bus")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
