# The real binary plays a PVP match from the home screen of a player at level 18
# to the ranking list and home again: the automatic player on the board, a
# script pressing the screens, under SDL's offscreen driver; a screenshot of
# each screen lands in the test's folder (scripts/pvp-screens.sh makes the ones
# in docs/ at 720 x 1560). The window is small and the seed gives a short match,
# so that the run stays quick.
set(pvpSmokeFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/pvp-smoke)
set(pvpSmokeFixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/pvp)
file(MAKE_DIRECTORY ${pvpSmokeFolder})
fresh_data_test(NAME game.pvp_smoke DATA ${pvpSmokeFolder}/data RECORD ${pvpSmokeFixtures}/player.json
  COMMAND game --autoplay --seed 30 --window-size 180x390 --script ${pvpSmokeFixtures}/match.script
          --data-dir ${pvpSmokeFolder}/data
  WORKING_DIRECTORY ${pvpSmokeFolder})
set_tests_properties(game.pvp_smoke PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  TIMEOUT 300)
