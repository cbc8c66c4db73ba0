# The scripted player drives the real binary: a script that holds exits 0, one
# that names a widget that is not there exits 1 with its line and why.
set(uiScriptFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/ui-script)
set(uiScriptEnvironment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
add_test(NAME game.script_tip_headless
  COMMAND game --headless --tip "Network Unavailable!" --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/tip.script
          --data-dir ${uiScriptFolder}/headless)
set_tests_properties(game.script_tip_headless PROPERTIES TIMEOUT 120)
add_test(NAME game.script_tip_window
  COMMAND game --tip "Network Unavailable!" --window-size 360x780
          --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/tip.script --data-dir ${uiScriptFolder}/window)
set_tests_properties(game.script_tip_window PROPERTIES ENVIRONMENT "${uiScriptEnvironment}" TIMEOUT 120)
add_test(NAME game.script_missing_widget_fails
  COMMAND game --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/missing-widget.script
          --data-dir ${uiScriptFolder}/missing)
set_tests_properties(game.script_missing_widget_fails PROPERTIES
  PASS_REGULAR_EXPRESSION "script failed: line 2: expect-active TipPanel/NoSuchWidget true: no widget TipPanel/NoSuchWidget"
  TIMEOUT 120)
# A script with a battle played straight away needs the window: headless, the
# battle runner would play alone and leave the script unread.
add_test(NAME game.script_with_headless_battle_is_refused
  COMMAND game --headless --battle 1 --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/tip.script
          --data-dir ${uiScriptFolder}/battle)
set_tests_properties(game.script_with_headless_battle_is_refused PROPERTIES
  PASS_REGULAR_EXPRESSION "--script with --battle or --pvp needs the window" TIMEOUT 60)
