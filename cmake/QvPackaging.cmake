# Installation and the two Debian packages that `cpack -G DEB` makes from it (see
# scripts/package.sh): qvdazevodiro, the terminal with its desktop entry and kiosk session,
# and qvsim, the stand-in server with its demo company. Library dependencies come from
# dpkg-shlibdeps; what only runs as a program or plug-in is listed by hand.
include(GNUInstallDirs)

set(qv_packaging ${PROJECT_SOURCE_DIR}/packaging)
# The packages install below /usr, whatever CMAKE_INSTALL_PREFIX says.
set(qv_package_prefix /usr)
set(qv_doc_terminal ${CMAKE_INSTALL_DATAROOTDIR}/doc/qvdazevodiro)
set(qv_doc_sim ${CMAKE_INSTALL_DATAROOTDIR}/doc/qvsim)
set(qv_generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS qvdazevodiro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
install(FILES ${qv_packaging}/qvdazevodiro.desktop
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT terminal)
install(FILES ${qv_packaging}/qvdazevodiro.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT terminal)
install(PROGRAMS ${qv_packaging}/kiosk-session
  DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/qvdazevodiro COMPONENT terminal)
install(FILES ${qv_packaging}/qvdazevodiro-kiosk.service
  DESTINATION /lib/systemd/system COMPONENT terminal)
install(FILES ${qv_packaging}/pam-kiosk DESTINATION /etc/pam.d RENAME qvdazevodiro-kiosk
  COMPONENT terminal)
install(FILES README.md docs/admin-guide.md docs/architecture.md ${qv_packaging}/copyright
  DESTINATION ${qv_doc_terminal} COMPONENT terminal)
install(FILES demo/terminal-settings.json
  DESTINATION ${qv_doc_terminal}/examples COMPONENT terminal)

install(TARGETS qvsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sim)
install(FILES sim/data/demo-company.json
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/qvsim COMPONENT sim)
install(FILES ${qv_packaging}/copyright DESTINATION ${qv_doc_sim} COMPONENT sim)

# Man pages from --help and the changelog, compressed as Debian wants them. Built by the
# target qv_package_files, which scripts/package.sh builds before cpack.
configure_file(${qv_packaging}/changelog ${qv_generated}/changelog @ONLY)
add_custom_command(OUTPUT ${qv_generated}/changelog.gz
  COMMAND gzip -9nkf ${qv_generated}/changelog
  DEPENDS ${qv_packaging}/changelog
  VERBATIM)
add_custom_command(OUTPUT ${qv_generated}/qvdazevodiro.1.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:qvdazevodiro>
    "-DNAME=Stempelterminal der Zeiterfassung" -DVERSION=${PROJECT_VERSION}
    -DOUTPUT=${qv_generated}/qvdazevodiro.1 -P ${PROJECT_SOURCE_DIR}/cmake/QvManPage.cmake
  DEPENDS qvdazevodiro ${PROJECT_SOURCE_DIR}/cmake/QvManPage.cmake
  VERBATIM)
add_custom_command(OUTPUT ${qv_generated}/qvsim.1.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:qvsim>
    "-DNAME=Ersatz-Server der Zeiterfassung mit einer Demo-Firma" -DVERSION=${PROJECT_VERSION}
    -DOUTPUT=${qv_generated}/qvsim.1 -DREPLACE_FROM=${PROJECT_SOURCE_DIR}/sim/data/demo-company.json
    -DREPLACE_TO=${qv_package_prefix}/${CMAKE_INSTALL_DATAROOTDIR}/qvsim/demo-company.json
    -P ${PROJECT_SOURCE_DIR}/cmake/QvManPage.cmake
  DEPENDS qvsim ${PROJECT_SOURCE_DIR}/cmake/QvManPage.cmake
  VERBATIM)
add_custom_target(qv_package_files
  DEPENDS ${qv_generated}/changelog.gz ${qv_generated}/qvdazevodiro.1.gz
    ${qv_generated}/qvsim.1.gz)
install(FILES ${qv_generated}/qvdazevodiro.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT terminal)
install(FILES ${qv_generated}/qvsim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sim)
install(FILES ${qv_generated}/changelog.gz DESTINATION ${qv_doc_terminal} COMPONENT terminal)
install(FILES ${qv_generated}/changelog.gz DESTINATION ${qv_doc_sim} COMPONENT sim)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qvdazevodiro)
set(CPACK_PACKAGE_VENDOR "Zeiterfassung")
set(CPACK_PACKAGE_CONTACT "Zeiterfassung Terminal <terminal@zeiterfassung.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${qv_package_prefix})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL terminal sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE qvdazevodiro)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zeiterfassung.example/terminal")

set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME qvdazevodiro)
set(CPACK_COMPONENT_TERMINAL_DESCRIPTION "time-clock terminal for a time-tracking server
Employees type their staff number on an on-screen numpad or hold a badge to a
reader and book come, leave and break into the company's time-tracking server.
Bookings that cannot reach the server are kept and sent later. The package
also holds a kiosk session that runs the terminal full screen under cage.")
# The platform plug-ins (X11 in libqt6gui6, Wayland here), the Secret Service for the
# secrets and the programs of the kiosk session are not linked libraries.
set(CPACK_DEBIAN_TERMINAL_PACKAGE_DEPENDS "adduser, qt6-wayland")
set(CPACK_DEBIAN_TERMINAL_PACKAGE_RECOMMENDS
  "gnome-keyring, dbus-daemon, cage, xwayland, libpam-systemd")
set(CPACK_DEBIAN_TERMINAL_PACKAGE_CONTROL_EXTRA
  "${qv_packaging}/postinst;${qv_packaging}/conffiles")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME qvsim)
set(CPACK_COMPONENT_SIM_DESCRIPTION "stand-in time-tracking server with a demo company
Answers the login, JSON-RPC and REST requests of the time-clock terminal
qvdazevodiro on 127.0.0.1 for a demo company, for trying the terminal out and
for checking a set-up terminal with its self-test.")
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION misc)

include(CPack)
