# The game's fonts, copied from Debian's font packages (scripts/setup.sh installs
# them) into the build, each with its licence beside it. A missing package only
# warns here: the game then logs the missing file and draws with what it has.

set(GAME_FONTS_DIR ${GAME_BUILT_RESOURCES_DIR}/Fonts)
set(GAME_SYSTEM_FONTS_DIR /usr/share/fonts)

# font file inside the system fonts folder, its Debian package, and the name in the build
function(game_copy_font relativePath package targetName)
  set(source ${GAME_SYSTEM_FONTS_DIR}/${relativePath})
  set(licence /usr/share/doc/${package}/copyright)
  if(EXISTS ${source} AND EXISTS ${licence})
    set_property(GLOBAL APPEND PROPERTY GAME_FONT_FILES "${targetName}=${source}")
    set_property(GLOBAL APPEND PROPERTY GAME_FONT_PACKAGES ${package})
    configure_file(${source} ${GAME_FONTS_DIR}/${targetName} COPYONLY)
    configure_file(${licence} ${GAME_FONTS_DIR}/${package}-LICENSE.txt COPYONLY)
  else()
    message(WARNING "Font ${source} or its licence is missing; run scripts/setup.sh (package ${package})")
  endif()
endfunction()

game_copy_font(opentype/dosis/Dosis-ExtraBold.otf fonts-dosis Dosis-ExtraBold.otf)
game_copy_font(truetype/dejavu/DejaVuSans-Bold.ttf fonts-dejavu-core DejaVuSans-Bold.ttf)
game_copy_font(truetype/dejavu/DejaVuSans.ttf fonts-dejavu-core DejaVuSans.ttf)
game_copy_font(truetype/droid/DroidSansFallbackFull.ttf fonts-droid-fallback DroidSansFallbackFull.ttf)
