# The window build, drawn by Mesa's software renderer under SDL's offscreen
# driver (no X server): a campaign battle and a PVP match each write a
# screenshot with the towers' screen positions, and the checker looks for the
# towers' colours where they stand.
set(windowSmokeEnvironment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
foreach(windowBattle "battle;1" "pvp;3")
  list(GET windowBattle 0 battleKind)
  list(GET windowBattle 1 battleNumber)
  set(shotFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/window-${battleKind}-${battleNumber})
  set(shot ${shotFolder}/screenshot.png)
  add_test(NAME game.window_${battleKind}_${battleNumber}_screenshot
    COMMAND game --${battleKind} ${battleNumber} --autoplay --seed 1 --window-size 360x780
            --seconds 1.5 --screenshot ${shot} --data-dir ${shotFolder})
  set_tests_properties(game.window_${battleKind}_${battleNumber}_screenshot PROPERTIES
    ENVIRONMENT "${windowSmokeEnvironment}"
    PASS_REGULAR_EXPRESSION "screenshot written to"
    FIXTURES_SETUP window_${battleKind}_${battleNumber}
    TIMEOUT 120)
  add_test(NAME game.window_${battleKind}_${battleNumber}_colours
    COMMAND game_tests --gtest_filter=WindowScreenshot.*)
  set_tests_properties(game.window_${battleKind}_${battleNumber}_colours PROPERTIES
    ENVIRONMENT "WINDOW_SCREENSHOT=${shot}"
    FIXTURES_REQUIRED window_${battleKind}_${battleNumber}
    FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED"
    TIMEOUT 60)
endforeach()

# Without any display the game says so and suggests the way out.
add_test(NAME game.window_without_display COMMAND game --battle 1 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/program-data/no-display)
set_tests_properties(game.window_without_display PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=no-such-driver;DISPLAY=;WAYLAND_DISPLAY="
  PASS_REGULAR_EXPRESSION "no display.*--headless"
  TIMEOUT 60)
