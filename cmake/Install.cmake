# Install rules and the Debian packages. Included after every layer has been added, so it names
# the programs by target and does not depend on how each layer builds them.
#
#   DESTDIR=STAGE cmake --install build/ci      a staged install
#   cpack --config build/ci/CPackConfig.cmake   quorvane_*.deb and quorvane-server_*.deb
#
# Two components: `game` (the game, the battle runner, the sound export, desktop entry, icons,
# metainfo, data folder) and `server` (the game server, its systemd unit and settings file).

# The packages install under /usr, and so does a plain `cmake --install`, so that the unit's
# program path and the settings file under /etc agree for both.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
include(GNUInstallDirs)

set(QUORVANE_APP_ID com.tavlo.Quorvane)
set(QUORVANE_ICON_SIZES 48 128 256)
set(QUORVANE_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(QUORVANE_STAGED ${PROJECT_BINARY_DIR}/packaging)

# --- the game ---
install(TARGETS quorvane quorvane-battle quorvane-sounds RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# Packaged assets live here; the game looks here first (Host::DefaultAssetsRoot), and the folder
# exists even while the repository ships no assets, so an administrator can add them.
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/assets COMPONENT game)
if(EXISTS ${PROJECT_SOURCE_DIR}/assets)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/assets COMPONENT game)
endif()
install(FILES ${QUORVANE_PACKAGING}/${QUORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
configure_file(${QUORVANE_PACKAGING}/${QUORVANE_APP_ID}.metainfo.xml ${QUORVANE_STAGED}/${QUORVANE_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${QUORVANE_STAGED}/${QUORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)

# The icons are drawn at build time by the game's own sprite code, in the hicolor theme's layout.
set(icons)
foreach(size IN LISTS QUORVANE_ICON_SIZES)
  list(APPEND icons ${QUORVANE_STAGED}/icons/${size}x${size}/apps/${QUORVANE_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND quorvane-app-icons ${QUORVANE_STAGED}/icons ${QUORVANE_APP_ID} ${QUORVANE_ICON_SIZES}
  DEPENDS quorvane-app-icons
  COMMENT "Drawing the application icon at ${QUORVANE_ICON_SIZES} pixels")

# Man pages, with the version filled in and compressed as Debian keeps them.
set(man_pages quorvane.6 quorvane-battle.6 quorvane-sounds.1 quorvane-server.8)
set(compressed_pages)
foreach(page IN LISTS man_pages)
  configure_file(${QUORVANE_PACKAGING}/man/${page} ${QUORVANE_STAGED}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${QUORVANE_STAGED}/man/${page}.gz
    COMMAND gzip -9nkf ${QUORVANE_STAGED}/man/${page}
    DEPENDS ${QUORVANE_STAGED}/man/${page})
  list(APPEND compressed_pages ${QUORVANE_STAGED}/man/${page}.gz)
  string(REGEX REPLACE ".*\\." "" section ${page})
  if(page MATCHES "^quorvane-server")
    set(component server)
  else()
    set(component game)
  endif()
  install(FILES ${QUORVANE_STAGED}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()
add_custom_target(quorvane_install_data ALL DEPENDS ${icons} ${compressed_pages})
foreach(size IN LISTS QUORVANE_ICON_SIZES)
  install(FILES ${QUORVANE_STAGED}/icons/${size}x${size}/apps/${QUORVANE_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

# --- the server ---
install(TARGETS quorvane-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
set(QUORVANE_SERVER_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/quorvane-server)
set(QUORVANE_SERVER_SETTINGS ${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvane/server.conf)
configure_file(${QUORVANE_PACKAGING}/server/quorvane-server.service.in ${QUORVANE_STAGED}/quorvane-server.service @ONLY)
install(FILES ${QUORVANE_STAGED}/quorvane-server.service DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system
        COMPONENT server)
install(FILES ${QUORVANE_PACKAGING}/server/server.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvane
        COMPONENT server)
# The browser build of the game, which the server serves at "/" (its default --web-root). It comes
# from the `web` preset's own build (scripts/build web), so the desktop build never needs
# emscripten: a server package made before the web build simply serves no page.
set(QUORVANE_WEB_SITE ${PROJECT_SOURCE_DIR}/build/web/site CACHE PATH "The browser build's site to install")
install(DIRECTORY ${QUORVANE_WEB_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane/web COMPONENT server OPTIONAL)
file(WRITE ${QUORVANE_STAGED}/server-control/conffiles "${QUORVANE_SERVER_SETTINGS}\n")
foreach(script postinst prerm postrm)
  file(COPY ${QUORVANE_PACKAGING}/server/${script} DESTINATION ${QUORVANE_STAGED}/server-control)
endforeach()

# --- the Debian packages ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Tavlo)
set(CPACK_PACKAGE_CONTACT "Tavlo <oyun@tavlo.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# What shlibdeps cannot see: the interface font, and Mesa's drivers behind libEGL / libGLESv2.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-inter")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
set(CPACK_COMPONENT_GAME_DESCRIPTION "turn-based tactics game, three against three\n\
Two teams of three units fight on a small grid arena, against the computer or another player\n\
through a Quorvane game server. Includes quorvane-battle, the headless battle runner, and\n\
quorvane-sounds, which writes the game's generated sounds as WAV files.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quorvane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${QUORVANE_STAGED}/server-control/conffiles ${QUORVANE_STAGED}/server-control/postinst
    ${QUORVANE_STAGED}/server-control/prerm ${QUORVANE_STAGED}/server-control/postrm)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "self-hostable game server for Quorvane\n\
Accounts, the economy, solo matches and matches between players over HTTP(S), on SQLite or on a\n\
PostgreSQL database shared by several processes. Runs as a hardened systemd service configured\n\
in /etc/quorvane/server.conf.")
include(CPack)

# The staged install and both packages are checked by the test command: validators, unpacking,
# and the programs starting from the unpacked tree. Sanitizer builds are not what ships.
if(NOT QUORVANE_SANITIZE)
  add_test(NAME install.staged_and_packaged
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install ${PROJECT_BINARY_DIR})
  set_tests_properties(install.staged_and_packaged PROPERTIES LABELS install TIMEOUT 600)
endif()
