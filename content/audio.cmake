# The game's sounds, made from sources in the repository into the build's
# resources: the effects synthesised by scripts/make_sounds.py, the background
# music rendered from its ABC score (source/music) by scripts/make_music.py
# through abc2midi, FluidSynth with the FluidR3 General MIDI soundfont, and
# oggenc. scripts/setup.sh installs the tools; the soundfont's licence is
# copied beside the music. Both scripts write the same bytes on every run.

set(GAME_AUDIO_DIR ${GAME_BUILT_RESOURCES_DIR}/Audio)
set(GAME_SOUNDFONT_PACKAGE fluid-soundfont-gm)
set(GAME_SOUNDFONT_LICENCE /usr/share/doc/${GAME_SOUNDFONT_PACKAGE}/copyright)

find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(GAME_ABC2MIDI abc2midi)
find_program(GAME_FLUIDSYNTH fluidsynth)
find_program(GAME_OGGENC oggenc)
find_file(GAME_SOUNDFONT FluidR3_GM.sf2 PATHS /usr/share/sounds/sf2 NO_DEFAULT_PATH)
foreach(needed GAME_ABC2MIDI GAME_FLUIDSYNTH GAME_OGGENC GAME_SOUNDFONT)
  if(NOT ${needed})
    message(FATAL_ERROR "${needed} is missing: the music cannot be built. Run scripts/setup.sh "
                        "(packages abcmidi, fluidsynth, ${GAME_SOUNDFONT_PACKAGE}, vorbis-tools).")
  endif()
endforeach()

set(GAME_EFFECT_NAMES UI_Click Coin_Change coin GameWin GameLose Shot Buidling_Up Soldier_Die Tank_Die)
set(gameEffectOutputs)
foreach(effect ${GAME_EFFECT_NAMES})
  list(APPEND gameEffectOutputs ${GAME_AUDIO_DIR}/${effect}.wav)
endforeach()
add_custom_command(
  OUTPUT ${gameEffectOutputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_sounds.py ${GAME_AUDIO_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_sounds.py
  COMMENT "Synthesising the sound effects"
  VERBATIM)

set(GAME_MUSIC_SCORE ${GAME_CONTENT_DIR}/source/music/BGM.abc)
add_custom_command(
  OUTPUT ${GAME_AUDIO_DIR}/BGM.ogg
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_music.py ${GAME_MUSIC_SCORE}
          ${GAME_AUDIO_DIR}/BGM.ogg --soundfont ${GAME_SOUNDFONT} --work ${CMAKE_BINARY_DIR}/music
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_music.py ${GAME_MUSIC_SCORE}
  COMMENT "Rendering the background music"
  VERBATIM)

if(EXISTS ${GAME_SOUNDFONT_LICENCE})
  configure_file(${GAME_SOUNDFONT_LICENCE} ${GAME_AUDIO_DIR}/${GAME_SOUNDFONT_PACKAGE}-LICENSE.txt COPYONLY)
else()
  message(WARNING "The soundfont's licence ${GAME_SOUNDFONT_LICENCE} is missing; run scripts/setup.sh")
endif()

add_custom_target(game_audio ALL DEPENDS ${gameEffectOutputs} ${GAME_AUDIO_DIR}/BGM.ogg)
