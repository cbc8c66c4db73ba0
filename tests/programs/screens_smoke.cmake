# The real binary from start-up through the first level, played by the automatic
# player and pressed through the screens by a script, under SDL's offscreen
# driver; a screenshot of each screen lands in the test's folder
# (scripts/screens.sh makes the ones in docs/ at 720 x 1560). The result part of the script runs
# once the result screen's template exists.
set(screensSmokeFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/screens-smoke)
set(screensSmokeScripts ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/smoke)
file(READ ${screensSmokeScripts}/home.script screensSmokeText)
if(EXISTS ${CMAKE_SOURCE_DIR}/content/Resources/UI/CelebratePanel.prefab)
  file(READ ${screensSmokeScripts}/result.script screensSmokeTail)
else()
  file(READ ${screensSmokeScripts}/no-result.script screensSmokeTail)
endif()
file(MAKE_DIRECTORY ${screensSmokeFolder})
file(WRITE ${screensSmokeFolder}/smoke.script "${screensSmokeText}${screensSmokeTail}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${screensSmokeScripts}/home.script ${screensSmokeScripts}/result.script ${screensSmokeScripts}/no-result.script
  ${CMAKE_SOURCE_DIR}/content/Resources/UI)
# Each run starts as a new player.
fresh_data_test(NAME game.screens_smoke DATA ${screensSmokeFolder}/data
  COMMAND game --autoplay --seed 1 --window-size 360x780 --script ${screensSmokeFolder}/smoke.script
          --data-dir ${screensSmokeFolder}/data
  WORKING_DIRECTORY ${screensSmokeFolder})
set_tests_properties(game.screens_smoke PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  TIMEOUT 900)
