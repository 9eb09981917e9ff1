# Installation under a prefix (/usr for the package) and the Debian package
# (scripts/package runs CPack): the executable, its assets in
# share/lucha-link (where it looks, ../share/lucha-link from bin/), the menu
# entry, the icons, the AppStream metadata and the man page.
include(GNUInstallDirs)

set(LUCHA_HOMEPAGE_URL "https://lucha-link.example.org/" CACHE STRING "The game's home page (AppStream, package)")
set(LUCHA_SCREENSHOT_URL "${LUCHA_HOMEPAGE_URL}screenshot.png" CACHE STRING "Where the AppStream screenshot is published")
set(LUCHA_APPSTREAM_ID "org.example.lucha_link.LuchaLink" CACHE STRING "The AppStream component id (reverse DNS)")
set(LUCHA_RELEASE_DATE "2027-01-03" CACHE STRING "The date of this version's release (YYYY-MM-DD)")
set(LUCHA_MAINTAINER "Lucha Link maintainers <maintainers@lucha-link.example.org>" CACHE STRING "The package's maintainer")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A game lives in games/ (Debian's rule); the link in bin/ puts it on every
# PATH, the administrator's too. The game finds its assets from where it
# really is: ../share/lucha-link from games/ is the same folder.
install(TARGETS lucha-link RUNTIME DESTINATION games)
file(CREATE_LINK ../games/lucha-link ${CMAKE_BINARY_DIR}/packaging/lucha-link SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/lucha-link DESTINATION ${CMAKE_INSTALL_BINDIR})
# The asset folder is also a CMake binary folder: its build files stay behind.
install(DIRECTORY ${LUCHA_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lucha-link
        PATTERN CMakeFiles EXCLUDE
        PATTERN Makefile EXCLUDE
        PATTERN "*.cmake" EXCLUDE
        PATTERN ".*" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lucha-link.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${LUCHA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
configure_file(${PROJECT_SOURCE_DIR}/packaging/lucha-link.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${LUCHA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LUCHA_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/lucha-link.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lucha-link)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lucha-link)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lucha Link maintainers")
set(CPACK_PACKAGE_CONTACT "${LUCHA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chain-drawing match-3 duel between two luchadores")
set(CPACK_PACKAGE_DESCRIPTION
    "Drag across three or more touching tiles of one colour and your wrestler
strikes, harder for longer chains; the rival strikes back when his
countdown runs out. Five worlds of ten rounds for each of the two
luchadores, a store for power-ups and belts for every world won.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUCHA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUCHA_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time rather than linked (see README), so dpkg-shlibdeps cannot
# see them; and the fonts the game draws its texts with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libssl3, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-league-spartan, fonts-comic-neue")
include(CPack)
