# The install step and the Debian package: the executable as <prefix>/games/towerconquest,
# its data under <prefix>/share/games/towerconquest (shipped content, built atlases, fonts
# with their licences, binary tables), a menu entry, hicolor icons, AppStream metainfo and a
# man page. `cmake --install <build> --prefix <prefix>` installs it; scripts/package.sh
# makes the .deb.

set(GAME_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(GAME_PACKAGING_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
set(GAME_INSTALLED_EXECUTABLE ${CMAKE_INSTALL_PREFIX}/${GAME_INSTALL_BINDIR}/${GAME_INSTALL_NAME})
set(GAME_ICON_SIZES 16 24 32 48 64 128 256 512)

configure_file(${GAME_PACKAGING_DIR}/towerconquest.desktop.in
  ${GAME_PACKAGING_BUILD_DIR}/${GAME_PACKAGE_ID}.desktop @ONLY)
configure_file(${GAME_PACKAGING_DIR}/metainfo.xml.in
  ${GAME_PACKAGING_BUILD_DIR}/${GAME_PACKAGE_ID}.metainfo.xml @ONLY)

# Icons drawn from the SVG source at every hicolor size, and the compressed man page and
# changelog Debian wants (gzip -n keeps the bytes the same from build to build).
find_program(GAME_RSVG_CONVERT rsvg-convert)
find_program(GAME_GZIP gzip)
set(gamePackagingOutputs)
if(GAME_RSVG_CONVERT)
  foreach(size ${GAME_ICON_SIZES})
    set(icon ${GAME_PACKAGING_BUILD_DIR}/icons/${size}/${GAME_INSTALL_NAME}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_PACKAGING_BUILD_DIR}/icons/${size}
      COMMAND ${GAME_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${GAME_PACKAGING_DIR}/towerconquest.svg
      DEPENDS ${GAME_PACKAGING_DIR}/towerconquest.svg
      VERBATIM)
    list(APPEND gamePackagingOutputs ${icon})
  endforeach()
else()
  message(WARNING "rsvg-convert is missing (package librsvg2-bin; run scripts/setup.sh): no icons are installed")
endif()
foreach(document towerconquest.6 changelog)
  set(compressed ${GAME_PACKAGING_BUILD_DIR}/${document}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${GAME_GZIP} -9 -n -c ${GAME_PACKAGING_DIR}/${document} > ${compressed}
    DEPENDS ${GAME_PACKAGING_DIR}/${document})
  list(APPEND gamePackagingOutputs ${compressed})
endforeach()
add_custom_target(game_packaging ALL DEPENDS ${gamePackagingOutputs})

# The executable keeps its build name "game" and is renamed as it is installed.
install(TARGETS game RUNTIME DESTINATION ${GAME_INSTALL_BINDIR})
install(CODE "
  set(gameInstalledBin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GAME_INSTALL_BINDIR}\")
  file(RENAME \"\${gameInstalledBin}/game\" \"\${gameInstalledBin}/${GAME_INSTALL_NAME}\")
  message(STATUS \"Installed as: \${gameInstalledBin}/${GAME_INSTALL_NAME}\")")

install(DIRECTORY ${GAME_CONTENT_DIR}/Resources ${GAME_CONTENT_DIR}/Scenes
  DESTINATION ${GAME_INSTALL_DATADIR}/content)
# The fonts: copies with their licences by default, so that any prefix works; the Debian
# package links them to the font packages it depends on instead, as Debian wants.
option(GAME_INSTALL_SYSTEM_FONTS "Install links to Debian's fonts instead of copies" OFF)
if(GAME_INSTALL_SYSTEM_FONTS)
  install(DIRECTORY ${GAME_BUILT_RESOURCES_DIR}/ DESTINATION ${GAME_INSTALL_DATADIR}/Resources
    PATTERN Fonts EXCLUDE)
  get_property(gameFontFiles GLOBAL PROPERTY GAME_FONT_FILES)
  foreach(font ${gameFontFiles})
    string(REPLACE "=" ";" font ${font})
    list(GET font 0 fontName)
    list(GET font 1 fontSource)
    file(RELATIVE_PATH fontLink ${CMAKE_INSTALL_PREFIX}/${GAME_INSTALL_DATADIR}/Resources/Fonts ${fontSource})
    install(CODE "
      set(gameFontFolder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GAME_INSTALL_DATADIR}/Resources/Fonts\")
      file(MAKE_DIRECTORY \"\${gameFontFolder}\")
      file(CREATE_LINK ${fontLink} \"\${gameFontFolder}/${fontName}\" SYMBOLIC)")
  endforeach()
  get_property(gameFontPackages GLOBAL PROPERTY GAME_FONT_PACKAGES)
  list(REMOVE_DUPLICATES gameFontPackages)
  string(REPLACE ";" ", " gameFontDepends "${gameFontPackages}")
else()
  install(DIRECTORY ${GAME_BUILT_RESOURCES_DIR}/ DESTINATION ${GAME_INSTALL_DATADIR}/Resources)
endif()
install(DIRECTORY ${GAME_STREAMING_DIR}/ DESTINATION ${GAME_INSTALL_DATADIR}/StreamingAssets)

install(FILES ${GAME_PACKAGING_BUILD_DIR}/${GAME_PACKAGE_ID}.desktop DESTINATION share/applications)
install(FILES ${GAME_PACKAGING_BUILD_DIR}/${GAME_PACKAGE_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${GAME_PACKAGING_DIR}/towerconquest.svg
  DESTINATION share/icons/hicolor/scalable/apps RENAME ${GAME_INSTALL_NAME}.svg)
if(GAME_RSVG_CONVERT)
  foreach(size ${GAME_ICON_SIZES})
    install(FILES ${GAME_PACKAGING_BUILD_DIR}/icons/${size}/${GAME_INSTALL_NAME}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
install(FILES ${GAME_PACKAGING_BUILD_DIR}/towerconquest.6.gz DESTINATION share/man/man6
  RENAME ${GAME_INSTALL_NAME}.6.gz)
install(FILES ${GAME_PACKAGING_DIR}/copyright ${GAME_PACKAGING_BUILD_DIR}/changelog.gz
  DESTINATION share/doc/${GAME_INSTALL_NAME})

# The Debian package (cpack -G DEB), with its dependencies read off the shared libraries
# the game links. OpenGL is loaded at run time, so its libraries are named by hand.
set(CPACK_PACKAGE_NAME ${GAME_INSTALL_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tower Conquest developers")
set(CPACK_PACKAGE_CONTACT "The Tower Conquest developers <dev@towerconquest.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait strategy game of towers, roads and marching troops")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Drag a road from one of your blue towers to another and it sends a soldier or\n a tank every two seconds; troops reinforce your own towers and capture the\n others. A campaign of one hundred levels, matches against automatic opponents\n with a rank ladder, skins and avatar heads.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://towerconquest.example.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the game opens on demand (engine/platform/SharedLibrary) are not
# linked, so the shared-library scan cannot see them: they are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, libsdl2-2.0-0, libsdl2-mixer-2.0-0, \
libcurl4 | libcurl3-gnutls, libzip4, libfreetype6, libharfbuzz0b")
if(gameFontDepends)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${gameFontDepends}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
