# The real binary in its window under SDL's offscreen driver, pressed by a script
# through the equipment and character screens of a player at level 21 (a record
# written by savetool first); a screenshot of each lands in the test's folder
# (scripts/screens.sh makes the ones in docs/ at 720 x 1560).
set(equipSmokeFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/equip-smoke)
set(equipSmokeScripts ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/smoke)
# Each run starts from the record alone.
add_test(NAME game.equip_smoke_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${equipSmokeFolder}/data)
add_test(NAME game.equip_smoke_folder COMMAND ${CMAKE_COMMAND} -E make_directory ${equipSmokeFolder}/data/json)
add_test(NAME game.equip_smoke_record
  COMMAND savetool encode ${equipSmokeScripts}/level21.json ${equipSmokeFolder}/data/json/user.listone)
set_tests_properties(game.equip_smoke_folder PROPERTIES DEPENDS game.equip_smoke_clean)
set_tests_properties(game.equip_smoke_record PROPERTIES DEPENDS game.equip_smoke_folder)
set_tests_properties(game.equip_smoke_clean game.equip_smoke_folder game.equip_smoke_record
  PROPERTIES FIXTURES_SETUP equip_smoke)
add_test(NAME game.equip_smoke
  COMMAND game --seed 1 --window-size 360x780 --script ${equipSmokeScripts}/equip.script
          --data-dir ${equipSmokeFolder}/data
  WORKING_DIRECTORY ${equipSmokeFolder})
set_tests_properties(game.equip_smoke PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  FIXTURES_REQUIRED equip_smoke
  TIMEOUT 300)
