# What `cmake --install` puts in place: the terminal program, its man page and the docs with the
# demo drive. tools/release.sh makes the Debian package from exactly this.
include(GNUInstallDirs)

set(SYSSWAP_MAN_PAGE ${CMAKE_BINARY_DIR}/sysswap.1)
configure_file(${CMAKE_SOURCE_DIR}/docs/sysswap.1.in ${SYSSWAP_MAN_PAGE} @ONLY)

if(TARGET sysswap)
  install(TARGETS sysswap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${SYSSWAP_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# README.md links into docs/: the same places below the doc directory.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/demo/drive DESTINATION ${CMAKE_INSTALL_DOCDIR}/demo)

# What tools/release.sh takes from the project: the version and its day.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/release.env
  CONTENT "version=@PROJECT_VERSION@\ndate=@SYSSWAP_RELEASE_DATE@\n" @ONLY)
