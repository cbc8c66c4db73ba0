# The real binary through a lost level under SDL's offscreen driver: the battle
# screen, the defeat and the way home. Needs the home screen to go back to.
if(EXISTS ${CMAKE_SOURCE_DIR}/content/Resources/UI/GamePanel.prefab)
  set(screensDefeatFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/screens-defeat)
  file(MAKE_DIRECTORY ${screensDefeatFolder})
  add_test(NAME game.screens_defeat_new_player COMMAND ${CMAKE_COMMAND} -E rm -rf ${screensDefeatFolder}/data)
  set_tests_properties(game.screens_defeat_new_player PROPERTIES FIXTURES_SETUP screens_defeat)
  add_test(NAME game.screens_defeat
    COMMAND game --battle 4 --seed 1 --window-size 360x780
            --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/smoke/defeat.script
            --data-dir ${screensDefeatFolder}/data
    WORKING_DIRECTORY ${screensDefeatFolder})
  set_tests_properties(game.screens_defeat PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    FIXTURES_REQUIRED screens_defeat
    TIMEOUT 900)
endif()
