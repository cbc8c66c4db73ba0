# Every include of the repository runs down the layers of docs/architecture.md.
if(TARGET layercheck)
  add_test(NAME layercheck.repository
    COMMAND layercheck --root ${CMAKE_SOURCE_DIR} --exclude tests/fixtures)
  set_tests_properties(layercheck.repository PROPERTIES
    PASS_REGULAR_EXPRESSION "every one runs down the layers" TIMEOUT 60)

  # A fixture whose core includes its battle: the check fails and names the file and line.
  add_test(NAME layercheck.reports_wrong_way_include
    COMMAND layercheck --root ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/layercheck)
  set_tests_properties(layercheck.reports_wrong_way_include PROPERTIES WILL_FAIL TRUE TIMEOUT 60)
  add_test(NAME layercheck.names_file_and_line
    COMMAND layercheck --root ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/layercheck)
  set_tests_properties(layercheck.names_file_and_line PROPERTIES
    PASS_REGULAR_EXPRESSION "^core/Bus.h:6: core may not include battle/Board.h"
    FAIL_REGULAR_EXPRESSION "battle/Board.h:[0-9]|engine/Clock.h:[0-9]|Bus.h:[2-5]:"
    TIMEOUT 60)
endif()
