# Installation and the release packages: a .deb on Linux, a .zip on Windows.
# The package version is the project's, the same that the banner shows.
include(GNUInstallDirs)

set(QUIBR_CONTACT "quibr maintainers <maintainers@users.noreply.c-seed-8b7926fe.example>")

if(WIN32)
  # The zip holds the program and its README side by side, and the guide
  # where README's links find it.
  install(TARGETS quibr RUNTIME DESTINATION . COMPONENT program)
  install(FILES README.md DESTINATION . COMPONENT program)
  install(FILES docs/guide.md DESTINATION docs COMPONENT program)
else()
  install(TARGETS quibr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
  install(FILES docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT program)
  install(FILES quibr.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

  # What Debian wants beside that: the manual and the changelog compressed
  # with gzip -9n, and the copyright file. Installed only into the package.
  find_program(QUIBR_GZIP gzip REQUIRED)
  set(QUIBR_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
  configure_file(packaging/debian/changelog.in ${QUIBR_DEBIAN_DIR}/text/changelog @ONLY)
  set(QUIBR_DEBIAN_COMPRESSED)
  foreach(source ${PROJECT_SOURCE_DIR}/quibr.1 ${QUIBR_DEBIAN_DIR}/text/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(
      OUTPUT ${QUIBR_DEBIAN_DIR}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QUIBR_DEBIAN_DIR}/${name}
      COMMAND ${QUIBR_GZIP} -9nf ${QUIBR_DEBIAN_DIR}/${name}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND QUIBR_DEBIAN_COMPRESSED ${QUIBR_DEBIAN_DIR}/${name}.gz)
  endforeach()
  add_custom_target(quibr_debian_files ALL DEPENDS ${QUIBR_DEBIAN_COMPRESSED})
  install(FILES ${QUIBR_DEBIAN_DIR}/quibr.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES packaging/debian/copyright ${QUIBR_DEBIAN_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME quibr)
set(CPACK_PACKAGE_VENDOR "quibr maintainers")
set(CPACK_PACKAGE_CONTACT "${QUIBR_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch renamer: replace, delete and truncate in file names")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};quibr;program;/")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};quibr;program;/;${PROJECT_BINARY_DIR};quibr;debian;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
