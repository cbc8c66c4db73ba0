# The colour-blind mode in the window build: a five-colour board (level 36:
# blue, green, red, yellow and grey, soldier, tank and arrow towers) drawn with
# the mode on and off at the same seed and moment. The checker simulates each
# colour-vision deficiency on the picture and measures the teams' colours, and
# compares the two pictures for the emblems. The same measure on the standard
# palette must find teams that run together.
set(colourBlindEnvironment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
foreach(colourBlindMode on off)
  set(colourBlindFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/colour-blind-${colourBlindMode})
  add_test(NAME game.colour_blind_${colourBlindMode}_screenshot
    COMMAND game --battle 36 --autoplay --seed 1 --window-size 360x780 --seconds 1.5
            --colour-blind ${colourBlindMode} --screenshot ${colourBlindFolder}/screenshot.png
            --data-dir ${colourBlindFolder})
  set_tests_properties(game.colour_blind_${colourBlindMode}_screenshot PROPERTIES
    ENVIRONMENT "${colourBlindEnvironment}"
    PASS_REGULAR_EXPRESSION "screenshot written to"
    FIXTURES_SETUP colour_blind_${colourBlindMode}
    TIMEOUT 120)
endforeach()
set(colourBlindOn ${CMAKE_CURRENT_BINARY_DIR}/program-data/colour-blind-on/screenshot.png)
set(colourBlindOff ${CMAKE_CURRENT_BINARY_DIR}/program-data/colour-blind-off/screenshot.png)

add_test(NAME game.colour_blind_teams_apart_and_emblems
  COMMAND game_tests --gtest_filter=WindowColourBlind.*)
set_tests_properties(game.colour_blind_teams_apart_and_emblems PROPERTIES
  ENVIRONMENT "WINDOW_SCREENSHOT=${colourBlindOn};WINDOW_SCREENSHOT_STANDARD=${colourBlindOff}"
  FIXTURES_REQUIRED "colour_blind_on;colour_blind_off"
  FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED"
  TIMEOUT 60)

# The standard palette's green runs into red or yellow for a red-green blind eye.
add_test(NAME game.colour_blind_check_fails_on_the_standard_palette
  COMMAND game_tests --gtest_filter=WindowColourBlind.TheFourTeamsStayApartForEveryEye)
set_tests_properties(game.colour_blind_check_fails_on_the_standard_palette PROPERTIES
  ENVIRONMENT "WINDOW_SCREENSHOT=${colourBlindOff}"
  FIXTURES_REQUIRED colour_blind_off
  PASS_REGULAR_EXPRESSION "run together under (protanopia|deuteranopia)"
  TIMEOUT 60)
