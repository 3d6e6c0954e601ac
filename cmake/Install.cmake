# Installs the program as a desktop application, and packages it as a .deb.
include(GNUInstallDirs)

install(TARGETS rwdemo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/data/rwdemo.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/app/resources/rwdemo.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/app/resources/rwdemo.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT rwdemo)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT rwdemo)

set(CPACK_PACKAGE_NAME "rwdemo")
set(CPACK_PACKAGE_VENDOR "rwdemo developers")
set(CPACK_PACKAGE_CONTACT "rwdemo developers <rwdemo@localhost>")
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
set(CPACK_STRIP_FILES ON)
include(CPack)
