# The real binary in its window under SDL's offscreen driver, pressed by a script
# through the equipment and character screens, and through the shop, of a player
# at level 21 (a record written by savetool first); a screenshot of each lands in
# the test's folder (scripts/screens.sh makes the ones in docs/ at 720 x 1560).
set(equipSmokeScripts ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/smoke)

# game.<name>: the script run in its own folder, which starts from the record alone.
function(level21_smoke name script)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/program-data/${name})
  add_test(NAME game.${name}_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}/data)
  add_test(NAME game.${name}_folder COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/data/json)
  add_test(NAME game.${name}_record
    COMMAND savetool encode ${equipSmokeScripts}/level21.json ${folder}/data/json/user.listone)
  set_tests_properties(game.${name}_folder PROPERTIES DEPENDS game.${name}_clean)
  set_tests_properties(game.${name}_record PROPERTIES DEPENDS game.${name}_folder)
  set_tests_properties(game.${name}_clean game.${name}_folder game.${name}_record
    PROPERTIES FIXTURES_SETUP ${name})
  add_test(NAME game.${name}
    COMMAND game --seed 1 --window-size 360x780 --script ${equipSmokeScripts}/${script} --data-dir ${folder}/data
    WORKING_DIRECTORY ${folder})
  set_tests_properties(game.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    FIXTURES_REQUIRED ${name}
    TIMEOUT 300)
endfunction()

level21_smoke(equip_smoke equip.script)
level21_smoke(shop_smoke shop.script)
