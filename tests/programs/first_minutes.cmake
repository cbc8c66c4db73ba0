# What a new player meets with the mouse in a real window (SDL's offscreen
# driver): presses that must not fall through a changing screen, the back key,
# and a landscape window. Each run starts on a fresh save.
set(firstMinutesFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/first-minutes)
set(firstMinutesScripts ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/newcomer)
set(quickWin ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/quick-win.json)

# first_minutes_test(NAME SCRIPT game-arguments...)
function(first_minutes_test name script)
  fresh_data_test(NAME game.${name} DATA ${firstMinutesFolder}/${name}/data
    COMMAND game ${ARGN} --script ${firstMinutesScripts}/${script} --data-dir ${firstMinutesFolder}/${name}/data
    WORKING_DIRECTORY ${firstMinutesFolder})
  set_tests_properties(game.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 300)
endfunction()
file(MAKE_DIRECTORY ${firstMinutesFolder})

first_minutes_test(double_click_on_next_goes_home_only double-click-next.script
  --autoplay --seed 1 --window-size 360x780 --level-file ${quickWin})
first_minutes_test(back_key back-key.script --window-size 360x780)
first_minutes_test(f12_says_where f12-tip.script --window-size 360x780)
first_minutes_test(landscape_window landscape.script --autoplay --seed 2 --window-size 1000x560)

# Without a sound card the game says once that it plays silently; the sound
# library's own lines stay off standard error. (With a card nothing is printed
# either way.) The second entry shows the check failing on a text that is there.
add_test(NAME game.no_sound_card_is_quiet
  COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:game>;--seconds;1;--data-dir;${firstMinutesFolder}/quiet-sound"
          -DEXIT=0 "-DNO_ERROR_TEXT=ALSA lib" -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
set_tests_properties(game.no_sound_card_is_quiet PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=alsa;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
add_test(NAME game.no_error_text_check_fails_on_a_present_text
  COMMAND ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:game>;--seconds;1;--data-dir;${firstMinutesFolder}/quiet-sound"
          -DEXIT=0 "-DNO_ERROR_TEXT=playing silently" -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
set_tests_properties(game.no_error_text_check_fails_on_a_present_text PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy_missing;ASAN_OPTIONS=detect_leaks=0"
  PASS_REGULAR_EXPRESSION "standard error holds 'playing silently'" TIMEOUT 120)

# A run of the back key's script leaves its save (today's sign-in taken) in the
# folder; the test's own run after it must still start as a new player, as every
# repeat of a test must.
fresh_data_test(NAME game.back_key_leaves_a_save DATA ${firstMinutesFolder}/back_key/data
  COMMAND game --window-size 360x780 --script ${firstMinutesScripts}/back-key.script
          --data-dir ${firstMinutesFolder}/back_key/data
  WORKING_DIRECTORY ${firstMinutesFolder})
set_tests_properties(game.back_key_leaves_a_save PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  FIXTURES_SETUP back_key_save
  TIMEOUT 300)
set_tests_properties(game.back_key PROPERTIES FIXTURES_REQUIRED back_key_save)
