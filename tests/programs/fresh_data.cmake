# A program started on a fresh data folder fails its test when it fails: here a
# script naming a widget that is not there (exit code 1).
fresh_data_test(NAME game.fresh_data_fails_with_its_program DATA ${CMAKE_CURRENT_BINARY_DIR}/program-data/fresh-data/data
  COMMAND game --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/missing-widget.script
          --data-dir ${CMAKE_CURRENT_BINARY_DIR}/program-data/fresh-data/data)
set_tests_properties(game.fresh_data_fails_with_its_program PROPERTIES
  PASS_REGULAR_EXPRESSION "the program ended with 1"
  TIMEOUT 120)
