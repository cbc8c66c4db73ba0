# The level checker on the shipped tables, and on a table with known faults
# (each fault must be named, and the checker must fail).
if(TARGET levelcheck)
  add_test(NAME levelcheck.shipped_levels COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR})
  set_tests_properties(levelcheck.shipped_levels PROPERTIES
    PASS_REGULAR_EXPRESSION "levelcheck: [0-9]+ levels, 0 faults"
    FAIL_REGULAR_EXPRESSION "sees no other tower;outside the camera;does not load;error:"
    TIMEOUT 120)

  add_test(NAME levelcheck.reports_faults
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --levels ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/FaultyLevels.json)
  set_tests_properties(levelcheck.reports_faults PROPERTIES WILL_FAIL TRUE TIMEOUT 120)
  add_test(NAME levelcheck.names_each_fault
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --levels ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/FaultyLevels.json)
  set_tests_properties(levelcheck.names_each_fault PROPERTIES
    PASS_REGULAR_EXPRESSION "level 901: tower 0 at \\(0, 0, -10\\) sees no other tower.*level 902: tower 1: the prefab NoSuchTower does not load.*level 902: tower 1 at \\(30, 0, 10\\) is outside the camera's view"
    TIMEOUT 120)

  # A truncated table is named, and checking nothing is no pass.
  add_test(NAME levelcheck.truncated_table
    COMMAND levelcheck --content-dir ${GAME_CONTENT_DIR} --levels ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/content/TruncatedLevels.json)
  set_tests_properties(levelcheck.truncated_table PROPERTIES
    PASS_REGULAR_EXPRESSION "the campaign table holds no level"
    TIMEOUT 120)
endif()

# A whole campaign battle played headless by the automatic player.
add_test(NAME game.headless_battle_autoplay
  COMMAND game --headless --battle 1 --autoplay --seed 1
          --data-dir ${CMAKE_CURRENT_BINARY_DIR}/program-data/headless-battle)
set_tests_properties(game.headless_battle_autoplay PROPERTIES
  PASS_REGULAR_EXPRESSION "level 1: victory in"
  TIMEOUT 300)

# --frames holds for a battle too: one frame of a PVP match, then the report.
add_test(NAME game.headless_battle_frames
  COMMAND game --headless --pvp 2 --autoplay --seed 1 --frames 1
          --data-dir ${CMAKE_CURRENT_BINARY_DIR}/program-data/headless-battle-frames)
set_tests_properties(game.headless_battle_frames PROPERTIES
  PASS_REGULAR_EXPRESSION "pvp 2: defeat in 0.0 s \\(frame limit\\)"
  TIMEOUT 120)
