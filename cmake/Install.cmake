# Installation and the Debian package: what `cmake --install` puts where (GNUInstallDirs layout)
# and how `cpack -G DEB` turns that into trundlebeak_<version>_<arch>.deb.
#
# Installed tree, relative to the prefix:
#   bin/trundlebeak                              the program
#   share/trundlebeak/                           pictures, font, font licence, sounds/ (the data
#                                                folder, found from the program's own location)
#   share/applications/<id>.desktop              the menu entry
#   share/icons/hicolor/<size>/apps/<id>.png     the icon, 16 to 256 pixels, and scalable/<id>.svg
#   share/metainfo/<id>.metainfo.xml             AppStream metadata
#   share/man/man6/trundlebeak.6.gz              the manual page
#   share/doc/trundlebeak/{copyright,changelog.gz}
# The player's scores are never installed: the game writes them into the player's own data folder.
include(GNUInstallDirs)

set(TRUNDLE_APP_ID "io.github.trundlebeak.Trundlebeak")
set(TRUNDLE_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/trundlebeak")
set(TRUNDLE_DOC_DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/trundlebeak")

set(TRUNDLE_HOMEPAGE_URL "https://github.com/trundlebeak/trundlebeak"
  CACHE STRING "The game's home page, named in the AppStream metadata and the package")
set(TRUNDLE_SCREENSHOTS_URL "https://raw.githubusercontent.com/trundlebeak/trundlebeak/main/docs/screenshots"
  CACHE STRING "Web folder that serves docs/screenshots/, named in the AppStream metadata")
set(TRUNDLE_PACKAGE_MAINTAINER "The El Trundlebeak developers <trundlebeak@example.org>"
  CACHE STRING "Name <address> of whoever builds and answers for the Debian package")

install(TARGETS trundlebeak RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# Only what the game loads: a score file or a half-written save in assets/ never gets in. Sounds,
# once there, are found under assets/sounds/ at install time, so no new configure run is needed.
install(DIRECTORY assets/ DESTINATION "${TRUNDLE_DATA_DESTINATION}"
  FILES_MATCHING
    PATTERN "*.png"
    PATTERN "*.jpg"
    PATTERN "*.ttf"
    PATTERN "*-LICENSE.txt"
    PATTERN "*.ogg"
    PATTERN "*.wav")
# install(DIRECTORY) makes every folder of assets/, also those without a file it installs (the
# replays/ of a tree in which the game was played): remove the data folder's empty folders again.
install(CODE "set(trundle_data \"${TRUNDLE_DATA_DESTINATION}\")")
install(CODE [[
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${trundle_data}/*")
  list(SORT folders ORDER DESCENDING)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}")
      file(GLOB inside "${folder}/*")
      if(NOT inside)
        file(REMOVE_RECURSE "${folder}")
      endif()
    endif()
  endforeach()]])

install(FILES "dist/${TRUNDLE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(DIRECTORY dist/icons/hicolor DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES art/icon.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${TRUNDLE_APP_ID}.svg")

configure_file("dist/${TRUNDLE_APP_ID}.metainfo.xml.in" "${TRUNDLE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${TRUNDLE_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The manual page and the changelog are installed compressed, as Debian wants them; gzip -n keeps
# the name and time out of the file so that every build gives the same bytes.
find_program(TRUNDLE_GZIP gzip)
if(NOT TRUNDLE_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the manual page and the changelog")
endif()
configure_file(dist/trundlebeak.6.in trundlebeak.6 @ONLY)
configure_file(dist/changelog.in changelog @ONLY)
set(TRUNDLE_COMPRESSED_DOCS "")
foreach(doc trundlebeak.6 changelog)
  add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz"
    COMMAND "${TRUNDLE_GZIP}" -9 -n -k -f "${doc}"
    DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/${doc}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    VERBATIM)
  list(APPEND TRUNDLE_COMPRESSED_DOCS "${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz")
endforeach()
add_custom_target(trundle_docs ALL DEPENDS ${TRUNDLE_COMPRESSED_DOCS})
# Building only the program (as the play command does) still leaves a tree that installs.
add_dependencies(trundlebeak trundle_docs)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/trundlebeak.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES dist/copyright "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
  DESTINATION "${TRUNDLE_DOC_DESTINATION}")

# The Debian package. Its dependencies are computed from the program by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "trundlebeak")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The El Trundlebeak developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: bounce ever upward from pebble to pebble")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TRUNDLE_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRUNDLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above becomes the first line of the package's description, this text the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "El Trundlebeak is a small arcade game: a round, beaked little creature climbs
ever upward by bouncing from pebble to pebble. It jumps by itself whenever it
lands; the player steers it left and right with the arrow keys. The higher it
climbs, the wider the gaps; sliding pebbles appear, bees fly in from level 4
and from level 5 a super jump can be armed. The ten best scores are kept, with
the players' names, in each player's own data folder.")
# Debian's own layout, applied to the staged files just before the package is made: the program
# goes to /usr/games (lintian rejects a games-section package without it) and is stripped the way
# Debian strips programs. `cmake --install` keeps bin/. The data folder is ../share/trundlebeak
# from either folder, so the game finds it from both.
if(CMAKE_VERSION VERSION_LESS 3.19)
  message(WARNING "CPack before CMake 3.19 runs no pre-build script: a .deb made with it keeps "
    "the program in /usr/bin and is not stripped the Debian way")
endif()
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianLayout.cmake")
set(CPACK_TRUNDLE_BINDIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_TRUNDLE_STRIP "${CMAKE_STRIP}")
include(CPack)

# The score server is a package of its own, trundlebeak-server: a player's machine needs none of
# its libraries (HTTP, TLS, SQLite, PostgreSQL's client) and a server's machine none of the game's
# pictures, sounds or menu entry (it plays games without them). Its files are the install
# component "server", left out of a plain `cmake --install` and of the game's package; the
# target server_package makes its .deb with a CPack configuration of its own:
#   cmake --build build --target server_package     (build/trundlebeak-server_<version>_<arch>.deb)
#   cmake --install build --component server        (bin/trundlebeak-server, its documentation)
if(TARGET trundlebeak-server)
  install(TARGETS trundlebeak-server RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
    COMPONENT server EXCLUDE_FROM_ALL)
  install(FILES docs/SERVER.md dist/copyright DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/trundlebeak-server"
    COMPONENT server EXCLUDE_FROM_ALL)
  set(server_config "${CMAKE_CURRENT_BINARY_DIR}/CPackServerConfig.cmake")
  file(CONFIGURE OUTPUT "${server_config}" @ONLY CONTENT [[
# CPack's configuration of the score server's Debian package (made by cmake/Install.cmake).
set(CPACK_GENERATOR "DEB")
set(CPACK_INSTALL_CMAKE_PROJECTS "@CMAKE_CURRENT_BINARY_DIR@;@PROJECT_NAME@;server;/")
set(CPACK_CMAKE_GENERATOR "@CMAKE_GENERATOR@")
set(CPACK_PACKAGE_NAME "trundlebeak-server")
set(CPACK_PACKAGE_VERSION "@PROJECT_VERSION@")
set(CPACK_PACKAGE_VENDOR "@CPACK_PACKAGE_VENDOR@")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shared score table for El Trundlebeak that replays every game")
set(CPACK_PACKAGE_HOMEPAGE_URL "@TRUNDLE_HOMEPAGE_URL@")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_FILE_NAME "trundlebeak-server")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "@TRUNDLE_PACKAGE_MAINTAINER@")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION "trundlebeak-server keeps a score table that friends, a class or a club
share. Every game it is sent is played again with the game's own code, and
only a game that ends exactly as its replay says is kept: no score can be
typed in. It keeps the table in SQLite, or in PostgreSQL for a site whose
server processes share one database, and serves the game's web page too.")
set(CPACK_OUTPUT_FILE_PREFIX "@CMAKE_CURRENT_BINARY_DIR@")
]])
  add_custom_target(server_package
    COMMAND "${CMAKE_CPACK_COMMAND}" --config "${server_config}"
    DEPENDS trundlebeak-server
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    COMMENT "Making the score server's Debian package" VERBATIM)
endif()
