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
# player: none may be lost on both or stall. The seeds are 51 and 52, away from
# the seeds the boards were tuned and measured on (1 to 50), so the test says
# something about seeds nobody looked at. Two workers; the sanitizer build
# leaves it out. The full run, `levelcheck --play 50`, holds the 9-in-10 bar
# on every block of ten seeds.
if(TARGET levelcheck AND NOT GAME_SANITIZE)
  add_test(NAME levelcheck.plays_every_board
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --play 2 --seed 51 --bar 0.5 --jobs 2)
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

# A layout the board cannot show: a tower or an obstacle outside the playable
# view, two towers inside each other. Each is refused with the file and the
# field named, exit code 2.
foreach(fixture IN ITEMS
    "TowerOutsideViewLevel|ItemArr[1].ItemPos (500, 0, 500) is outside the playable view"
    "ObstacleOutsideViewLevel|BlockArr[0].ItemPos (0, 0, -40) is outside the playable view"
    "OverlappingTowersLevel|ItemArr[2].ItemPos (1, 0, 10.5) is 1.12 from ItemArr[1], closer than a tower's width")
  string(REPLACE "|" ";" parts "${fixture}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  set(file ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/${name}.json)
  add_test(NAME game.level_file_refuses_${name}
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:game>;--headless;--level-file;${file};--data-dir;${CMAKE_CURRENT_BINARY_DIR}/program-data/level-file-${name}"
            -DEXIT=2 "-DERROR_TEXT=${file}: ${text}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(game.level_file_refuses_${name} PROPERTIES TIMEOUT 120)
endforeach()

if(TARGET levelcheck)
  set(placementLevels ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/PlacementFaultLevels.json)
  add_test(NAME levelcheck.refuses_placement
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:levelcheck>;--content-dir;${GAME_CONTENT_DIR};--levels;${placementLevels}"
            -DEXIT=2
            "-DOUTPUT_TEXT=${placementLevels}: level 911: ItemArr[2].ItemPos (500, 0, 500) is outside the playable view;${placementLevels}: level 912: BlockArr[0].ItemPos (-30, 0, 0) is outside the playable view;${placementLevels}: level 913: ItemArr[2].ItemPos (0, 0, 10) is 0.00 from ItemArr[1], closer than a tower's width"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(levelcheck.refuses_placement PROPERTIES TIMEOUT 120)
endif()

# --pvp-board plays the board asked for; one the table does not hold is refused.
add_test(NAME game.pvp_board_plays_that_board
  COMMAND game --headless --pvp-board 2006 --autoplay --seed 1 --frames 1
          --data-dir ${CMAKE_CURRENT_BINARY_DIR}/program-data/pvp-board)
set_tests_properties(game.pvp_board_plays_that_board PROPERTIES
  PASS_REGULAR_EXPRESSION "pvp 2: defeat in 0.0 s \\(frame limit\\)" TIMEOUT 120)
add_test(NAME game.pvp_board_unknown
  COMMAND ${CMAKE_COMMAND}
          "-DCOMMAND=$<TARGET_FILE:game>;--headless;--pvp-board;1099;--data-dir;${CMAKE_CURRENT_BINARY_DIR}/program-data/pvp-board-unknown"
          -DEXIT=2 "-DERROR_TEXT=--pvp-board 1099: the PVP table has no such board"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
set_tests_properties(game.pvp_board_unknown PROPERTIES TIMEOUT 120)

# The play sample follows the seed option, and a board that is not won fails.
if(TARGET levelcheck AND NOT GAME_SANITIZE)
  add_test(NAME levelcheck.play_sample_follows_the_seed
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --play 2 --seed 77 --only 3 --jobs 2)
  set_tests_properties(levelcheck.play_sample_follows_the_seed PROPERTIES
    PASS_REGULAR_EXPRESSION "1 boards played 2 times each, 0 below the bar \\(seeds 77 to 78\\)"
    PROCESSORS 2 TIMEOUT 300)
  # A battle cut off after five seconds is neither won nor decided.
  add_test(NAME levelcheck.play_fails_an_undecided_board
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --play 1 --seed 5 --only 3 --time-limit 5)
  set_tests_properties(levelcheck.play_fails_an_undecided_board PROPERTIES
    PASS_REGULAR_EXPRESSION "level 3: 0/1 won.*\\(stalled\\)  FAILS"
    TIMEOUT 300)
endif()

# A table levelcheck must fault: one run names each fault (PASS, and never
# FAIL when given), another fails as a whole.
function(levelcheck_faults)
  cmake_parse_arguments(ARG "" "NAMES;FAILS;LEVELS;PASS;FAIL" "" ${ARGN})
  add_test(NAME ${ARG_NAMES} COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --levels ${ARG_LEVELS})
  set_tests_properties(${ARG_NAMES} PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_PASS}" TIMEOUT 120)
  if(DEFINED ARG_FAIL)
    set_tests_properties(${ARG_NAMES} PROPERTIES FAIL_REGULAR_EXPRESSION "${ARG_FAIL}")
  endif()
  add_test(NAME ${ARG_FAILS} COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --levels ${ARG_LEVELS})
  set_tests_properties(${ARG_FAILS} PROPERTIES WILL_FAIL TRUE TIMEOUT 120)
endfunction()

# Near-copies: a board moved by a step, and one mirrored left to right, are
# named against the first; the same towers in another scenery, or laid out
# apart, are boards of their own.
if(TARGET levelcheck)
  levelcheck_faults(NAMES levelcheck.names_near_copies FAILS levelcheck.near_copies_fail
    LEVELS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/NearCopyLevels.json
    PASS "level 922: is a near-copy of level 921: matching towers 1.12 apart on average.*level 923: is a near-copy of level 921: matching towers 0.00 apart"
    FAIL "level 92[45]: is a near-copy")
endif()

# A campaign table with damaged entries: each is named by its place and field
# (the sound levels are still checked), and the check fails.
if(TARGET levelcheck)
  levelcheck_faults(NAMES levelcheck.names_damaged_entries FAILS levelcheck.damaged_entries_fail
    LEVELS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/tables/DamagedLevelConfig.json
    PASS "levelArr\\[2\\] is damaged and left out: [^\n]*levelArr\\[2\\]\\.LeveleID is missing.*levelArr\\[1\\] \\(LeveleID 2\\) is damaged[^\n]*ItemArr\\[0\\]\\.ItemPos must be an array of 3 numbers.*levelArr\\[3\\] \\(LeveleID 4\\) is damaged[^\n]*is not JSON.*level 5:")
endif()

# The difficulty curve: the shipped page's campaign table rises as the rules
# ask; a curve with one dip outside the tenth levels is named at the dip (the
# breathers at the tenth levels are not), and a slowly falling one fails on its
# rank correlation.
if(TARGET levelcheck)
  add_test(NAME levelcheck.shipped_curve_rises
    COMMAND levelcheck --curve ${CMAKE_SOURCE_DIR}/docs/difficulty.md)
  set_tests_properties(levelcheck.shipped_curve_rises PROPERTIES
    PASS_REGULAR_EXPRESSION "the curve of 100 levels: rank correlation 0\\.9[0-9], 0 dips outside the tenth levels, 0 faults"
    TIMEOUT 60)
  set(dipCurve ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/DipCurve.md)
  add_test(NAME levelcheck.curve_names_a_dip
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:levelcheck>;--curve;${dipCurve}"
            -DEXIT=1
            "-DOUTPUT_TEXT=${dipCurve}: level 7 is 37 % easier than the mean of the five levels before it;rank correlation 0.92, 1 dips outside the tenth levels, 1 faults"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(levelcheck.curve_names_a_dip PROPERTIES TIMEOUT 60)
  add_test(NAME levelcheck.curve_lets_the_breathers_dip
    COMMAND levelcheck --curve ${dipCurve})
  set_tests_properties(levelcheck.curve_lets_the_breathers_dip PROPERTIES
    PASS_REGULAR_EXPRESSION "level 7 is 37 %"
    FAIL_REGULAR_EXPRESSION "level [12]0 is"
    TIMEOUT 60)
  set(fallingCurve ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/levels/FallingCurve.md)
  add_test(NAME levelcheck.curve_fails_a_falling_curve
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:levelcheck>;--curve;${fallingCurve}"
            -DEXIT=1
            "-DOUTPUT_TEXT=${fallingCurve}: the difficulty does not rise steadily: rank correlation of level and difficulty -1.00, below 0.90"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(levelcheck.curve_fails_a_falling_curve PROPERTIES TIMEOUT 60)
endif()

# Obstacles belong to their scenery: a tree on the lava and an ice crystal in
# the sand are named; a tree on the grass and a crystal on the snow are not.
if(TARGET levelcheck)
  set(sceneryObstacles ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/SceneryObstacleLevels.json)
  add_test(NAME levelcheck.obstacles_belong_to_their_scenery
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:levelcheck>;--content-dir;${GAME_CONTENT_DIR};--levels;${sceneryObstacles}"
            -DEXIT=1
            "-DOUTPUT_TEXT=${sceneryObstacles}: level 931: obstacle 0: Block_Tree_001 does not belong in the scenery of scene 4;${sceneryObstacles}: level 932: obstacle 0: Block_Crystal_001 does not belong in the scenery of scene 2"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(levelcheck.obstacles_belong_to_their_scenery PROPERTIES TIMEOUT 120)
  add_test(NAME levelcheck.obstacles_that_fit_pass
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --levels ${sceneryObstacles})
  set_tests_properties(levelcheck.obstacles_that_fit_pass PROPERTIES
    PASS_REGULAR_EXPRESSION "level 931: obstacle 0"
    FAIL_REGULAR_EXPRESSION "level 93[34]:"
    TIMEOUT 120)
endif()
