# What `cmake --install` puts where (GNUInstallDirs), and the Debian package `make package` builds.
set(TESSARY_APP_ID org.tessary.Tessary)
set(TESSARY_DATA ${CMAKE_SOURCE_DIR}/data)
# The package's name: Debian looks for its copyright and changelog under share/doc/tessary.
set(TESSARY_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tessary)

install(TARGETS tessary32 quorlin32 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help file and the help pages, found relative to the installed program.
install(FILES ${CMAKE_SOURCE_DIR}/share/Tessary.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/tessary)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/help DESTINATION ${CMAKE_INSTALL_DATADIR}/tessary)

# The service file, the manuals and the changelog, written for the prefix of the installation.
install(CODE "
  set(TESSARY_DATA \"${TESSARY_DATA}\")
  set(TESSARY_STAGING \"${CMAKE_BINARY_DIR}/data/install\")
  set(TESSARY_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TESSARY_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(TESSARY_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(TESSARY_DOCDIR \"${TESSARY_DOCDIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallTimeFiles.cmake)

# The desktop: the project file type, the two entries, the icons, the metainfo.
install(FILES ${TESSARY_DATA}/${TESSARY_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${TESSARY_DATA}/${TESSARY_APP_ID}.desktop ${TESSARY_DATA}/${TESSARY_APP_ID}.Project.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${TESSARY_DATA}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${TESSARY_DATA}/${TESSARY_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/data/${TESSARY_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${TESSARY_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Menus, panels and file managers that cannot draw SVG take the icons at these pixel sizes, drawn
# from the SVGs at build time (Debian librsvg2-bin).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(TESSARY_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TESSARY_ICON_PNGS)
foreach(icon apps/${TESSARY_APP_ID} mimetypes/application-x-tessaryproject)
  foreach(size ${TESSARY_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/data/icons/hicolor/${size}x${size}/${icon}.png)
    set(svg ${TESSARY_DATA}/icons/hicolor/scalable/${icon}.svg)
    get_filename_component(png_dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND TESSARY_ICON_PNGS ${png})
  endforeach()
endforeach()
add_custom_target(tessary_icons ALL DEPENDS ${TESSARY_ICON_PNGS})
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# What lintian reports of this package on purpose, each with its reason.
install(FILES ${TESSARY_DATA}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tessary)

# --- the Debian package; its dependencies come from the shared libraries the programs use.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_CONTACT "Tessary developers <tessary@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML source editor with tag commands and wizards")
# Lines of at most 80 characters, as the package tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Tessary is an editor for writing HTML by hand: tag commands and wizard dialogs
compose HTML at the selection, a document outline lists what a page refers to,
QuickCheck colours its tags and a project manager keeps the files of a site.

Quorlin32, its utility server on the D-Bus session bus, comes with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The server is started by the session bus (dbus-user-session on a systemd desktop, or another
# package providing the bus); the desktop databases refresh through their triggers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus-user-session | dbus-session-bus")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
# The installation runs with the package's prefix (/usr) under a staging DESTDIR, so the files
# written at install time name /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
# The programs are stripped as Debian strips them, compiler notes included.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/StripPackagedPrograms.cmake)
include(CPack)
