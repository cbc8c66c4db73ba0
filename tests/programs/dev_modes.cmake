# The developer's runs: the painting screen over the board (painted, saved with
# Space and with its button, headless on the software target and in the window
# on the GPU) and the debug scene, whose probe names what it overlaps.
set(devModesFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/dev-modes)
set(devModesEnvironment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
add_test(NAME game.paint_headless
  COMMAND game --headless --paint --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/paint.script
          --data-dir ${devModesFolder}/paint-headless)
set_tests_properties(game.paint_headless PROPERTIES TIMEOUT 120)
add_test(NAME game.paint_window
  COMMAND game --paint --window-size 360x780 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/paint.script
          --data-dir ${devModesFolder}/paint-window)
set_tests_properties(game.paint_window PROPERTIES ENVIRONMENT "${devModesEnvironment}" TIMEOUT 120)
add_test(NAME game.debug_scene_headless
  COMMAND game --headless --scene Debug --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/debug-scene.script
          --data-dir ${devModesFolder}/scene-headless)
set_tests_properties(game.debug_scene_headless PROPERTIES TIMEOUT 120)
add_test(NAME game.debug_scene_window
  COMMAND game --scene Debug --debug-draw --dev-overlay --window-size 360x780
          --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/debug-scene.script
          --data-dir ${devModesFolder}/scene-window)
set_tests_properties(game.debug_scene_window PROPERTIES ENVIRONMENT "${devModesEnvironment}" TIMEOUT 120)
# A scene name is a shipped scene's name, never a path.
add_test(NAME game.scene_outside_the_scenes_is_refused
  COMMAND game --headless --scene ../Scenes/Game --data-dir ${devModesFolder}/scene-refused)
set_tests_properties(game.scene_outside_the_scenes_is_refused PROPERTIES
  PASS_REGULAR_EXPRESSION "--scene wants the name of a shipped scene, for example Debug; ../Scenes/Game is none" TIMEOUT 60)
