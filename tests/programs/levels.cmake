# The level tables come from the generator: regenerating them with the shipped
# seed and hand fixes must give the shipped tables byte for byte.
if(TARGET levelgen)
  add_test(NAME levelgen.matches_shipped COMMAND levelgen --content-dir ${GAME_CONTENT_DIR} --check)
  set_tests_properties(levelgen.matches_shipped PROPERTIES
    PASS_REGULAR_EXPRESSION "100 levels and 30 PVP boards match the shipped tables"
    TIMEOUT 120)
endif()

# The check fails on tables that differ (here: the boards without their hand
# fixes), and a hand fix naming a tower one past a level's last is refused.
if(TARGET levelgen)
  add_test(NAME levelgen.check_fails_on_a_mismatch
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:levelgen>;--content-dir;${GAME_CONTENT_DIR};--fixes;${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/no-fixes.json;--check"
            -DEXIT=1 "-DOUTPUT_TEXT=LevelConfig.json is not what seed 12 and the hand fixes make"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(levelgen.check_fails_on_a_mismatch PROPERTIES TIMEOUT 120)
  add_test(NAME levelgen.fix_past_the_last_tower_is_refused
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:levelgen>;--content-dir;${GAME_CONTENT_DIR};--fixes;${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/tower-past-the-last.json;--check"
            -DEXIT=1 "-DOUTPUT_TEXT=towers[0]: tower 5 is not on level 3"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(levelgen.fix_past_the_last_tower_is_refused PROPERTIES TIMEOUT 120)
endif()

# Every campaign level and PVP board played for two seeds by the automatic
# player: none may be lost on both or stall. Two workers; the sanitizer build
# leaves it out. The full run, `levelcheck --play 10`, holds the 9-in-10 bar.
if(TARGET levelcheck AND NOT GAME_SANITIZE)
  add_test(NAME levelcheck.plays_every_board
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --play 2 --bar 0.5 --jobs 2)
  set_tests_properties(levelcheck.plays_every_board PROPERTIES
    PASS_REGULAR_EXPRESSION "130 boards played 2 times each, 0 below the bar"
    PROCESSORS 2
    TIMEOUT 600)
endif()

# A damaged level file: one error naming the file and the field, exit code 2.
set(wrongTypeLevel ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/WrongTypeLevel.json)
add_test(NAME game.level_file_wrong_type
  COMMAND ${CMAKE_COMMAND}
          "-DCOMMAND=$<TARGET_FILE:game>;--headless;--level-file;${wrongTypeLevel};--data-dir;${CMAKE_CURRENT_BINARY_DIR}/program-data/level-file"
          -DEXIT=2 "-DERROR_TEXT=${wrongTypeLevel}: ItemArr[0].ItemBlood must be an integer"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
set_tests_properties(game.level_file_wrong_type PROPERTIES TIMEOUT 120)
