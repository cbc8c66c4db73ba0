# cmake --install into a scratch DESTDIR, then the installed copy plays from elsewhere
# (tests/programs/install_check.sh says what it checks).
add_test(NAME game.install_and_play
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/programs/install_check.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/program-data/install)
set_tests_properties(game.install_and_play PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
  PASS_REGULAR_EXPRESSION "install check: installed"
  TIMEOUT 300)
