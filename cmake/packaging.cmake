# Installing and packaging. Linux: the viewer, the virtual board and
# kurvomat-render in bin, a desktop entry, AppStream metadata, the icons and
# the manual pages in their usual places, and the licence as the package's
# copyright file, packed as a .deb. Windows: kurvomat.exe with the licence and
# a short README, packed as a .zip. Both packages hold stripped programs.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME kurvomat)
set(CPACK_PACKAGE_VENDOR "Kurvomat")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kurvomat-Entwickler <kurvomat@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "viewer that turns a serial byte stream into an oscilloscope picture")
set(CPACK_PACKAGE_DESCRIPTION
    "Kurvomat reads the bytes a microcontroller board sends over a serial line\n\
and draws each byte as one sample of a trace: triggered sweeps, a fast plot\n\
and timed plots, with the measured figures and the load of the line in the\n\
status bar. The package also holds kurvomat-board, a virtual board that\n\
sends test signals over a pseudo-terminal, and kurvomat-render, which draws\n\
the picture of a recording without a screen.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(KURVOMAT_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  install(TARGETS kurvomat RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/README.txt.in
                 ${KURVOMAT_PACKAGE_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${KURVOMAT_PACKAGE_DIR}/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS kurvomat kurvomat-board kurvomat-render
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/desktop/kurvomat.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/desktop/kurvomat.metainfo.xml.in
                 ${KURVOMAT_PACKAGE_DIR}/org.example.kurvomat.metainfo.xml @ONLY)
  install(FILES ${KURVOMAT_PACKAGE_DIR}/org.example.kurvomat.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 32 48 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/cmake/desktop/kurvomat-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kurvomat.png)
  endforeach()

  # What Debian asks of a package's documentation: the licence as a
  # machine-readable copyright file and a compressed changelog (named as in a
  # native package).
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE KURVOMAT_LICENSE_TEXT)
  string(REGEX REPLACE "\n\n" "\n.\n" KURVOMAT_LICENSE_TEXT "${KURVOMAT_LICENSE_TEXT}")
  string(REGEX REPLACE "\n([^\n])" "\n \\1" KURVOMAT_LICENSE_TEXT " ${KURVOMAT_LICENSE_TEXT}")
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${KURVOMAT_LICENSE_TEXT}")
  set(KURVOMAT_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in
                 ${KURVOMAT_PACKAGE_DIR}/copyright @ONLY)
  execute_process(COMMAND date -R -u -d "${KURVOMAT_RELEASE_DATE} 12:00"
                  OUTPUT_VARIABLE KURVOMAT_RELEASE_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in
                 ${KURVOMAT_PACKAGE_DIR}/changelog @ONLY)
  install(CODE "
    execute_process(COMMAND gzip -9 -n -c ${KURVOMAT_PACKAGE_DIR}/changelog
                    OUTPUT_FILE ${KURVOMAT_PACKAGE_DIR}/changelog.gz)")
  install(FILES ${KURVOMAT_PACKAGE_DIR}/copyright ${KURVOMAT_PACKAGE_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kurvomat)

  # The manual pages, in section 1 and compressed as Debian wants them; the
  # renderer's only where the build has the renderer.
  set(KURVOMAT_MANUAL_PAGES kurvomat kurvomat-board)
  if(TARGET kurvomat-render)
    list(APPEND KURVOMAT_MANUAL_PAGES kurvomat-render)
  endif()
  foreach(page ${KURVOMAT_MANUAL_PAGES})
    configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${KURVOMAT_PACKAGE_DIR}/${page}.1 @ONLY)
    install(CODE "
      execute_process(COMMAND gzip -9 -n -c ${KURVOMAT_PACKAGE_DIR}/${page}.1
                      OUTPUT_FILE ${KURVOMAT_PACKAGE_DIR}/${page}.1.gz)")
    install(FILES ${KURVOMAT_PACKAGE_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
