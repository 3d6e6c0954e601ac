# Installs the program as a desktop application, and packages it as a .deb.
include(GNUInstallDirs)

# The reverse-DNS name the desktop knows the program by: desktop entry, icon
# and AppStream metadata follow it; the command stays "rwdemo".
set(RWDEMO_APP_ID "io.github.rwdemo.rwdemo")
set(RWDEMO_PACKAGE_MAINTAINER "The rwdemo developers <rwdemo@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package: \"Name <address>\"")

install(TARGETS rwdemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT rwdemo)
# A stripped install (the package's) also drops the compilers' version notes,
# which nothing reads at run time.
install(
  CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/rwdemo\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()"
  COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/data/${RWDEMO_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/data/${RWDEMO_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/app/resources/rwdemo.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps"
        RENAME "${RWDEMO_APP_ID}.png" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/app/resources/rwdemo.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${RWDEMO_APP_ID}.svg" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT rwdemo)
# The pages the README links to, beside it as in the source tree, with the
# pictures and measured figures they show, so that their relative links
# resolve in the installed tree too. Matched at install time: a picture
# added to docs/ comes along without a change here.
install(
  DIRECTORY "${PROJECT_SOURCE_DIR}/docs/"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs"
  COMPONENT rwdemo
  FILES_MATCHING
  PATTERN "*.md"
  PATTERN "*.png"
  PATTERN "*.svg"
  PATTERN "*.txt")
# The lock's Promela model, which the learner's page links to and shows how
# to step through with spin.
install(FILES "${PROJECT_SOURCE_DIR}/platform/mrew_synchronizer.pml"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/platform" COMPONENT rwdemo)

# The changelog's newest entry names the version being packaged.
file(STRINGS "${PROJECT_SOURCE_DIR}/data/changelog" changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^rwdemo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog does not start with version ${PROJECT_VERSION}")
endif()

# The copyright file in the machine-readable form Debian reads, from LICENSE.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license_text)
if(NOT license_text MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by the terms")
endif()
set(copyright_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" license_terms)
# Each line of a field's body is indented by one space; an empty one is " .".
string(REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REPLACE "\n" "\n " license_terms "${license_terms}")
file(
  WRITE "${PROJECT_BINARY_DIR}/package/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: rwdemo
Source: https://github.com/rwdemo/rwdemo

Files: *
Copyright: ${copyright_holder}
License: Expat
 ${license_terms}
")
install(FILES "${PROJECT_BINARY_DIR}/package/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT rwdemo)

# The man page and the changelog go in compressed, as Debian expects: -9 for
# the smallest file, -n so that the same sources give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed "")
foreach(source IN ITEMS rwdemo.1 changelog)
  set(output "${PROJECT_BINARY_DIR}/package/${source}.gz")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${GZIP_PROGRAM}" -9nc "${PROJECT_SOURCE_DIR}/data/${source}" > "${output}"
    DEPENDS "${PROJECT_SOURCE_DIR}/data/${source}"
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND compressed "${output}")
endforeach()
add_custom_target(rwdemo_compressed_docs ALL DEPENDS ${compressed})
install(FILES "${PROJECT_BINARY_DIR}/package/rwdemo.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT rwdemo)
install(FILES "${PROJECT_BINARY_DIR}/package/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT rwdemo)

set(CPACK_PACKAGE_NAME "rwdemo")
set(CPACK_PACKAGE_VENDOR "The rwdemo developers")
set(CPACK_PACKAGE_CONTACT "${RWDEMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RWDEMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Ten reader threads sample a store of 10000 values under a writer-preferring\n\
multi-reader / single-writer lock while one writer, woken by a button, refills\n\
it. Once a second the window lists one reader's latest samples, which always\n\
come from one fill.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "rwdemo")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps works out the Qt and C++ runtime packages from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds a font and a display plugin at run time, which shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-dejavu-core")
# Qt's own plugin for a native window on a Wayland desktop; without it the
# program runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
