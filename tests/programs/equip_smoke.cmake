# The real binary in its window under SDL's offscreen driver, pressed by a script
# through the equipment and character screens, and through the shop, of a player
# at level 21 (a record written by savetool first); a screenshot of each lands in
# the test's folder (scripts/screens.sh makes the ones in docs/ at 720 x 1560).
set(equipSmokeScripts ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/smoke)

# game.<name>: the script run in its own folder, which starts from the record alone on every run.
function(level21_smoke name script)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/program-data/${name})
  file(MAKE_DIRECTORY ${folder})
  fresh_data_test(NAME game.${name} DATA ${folder}/data RECORD ${equipSmokeScripts}/level21.json
    COMMAND game --seed 1 --window-size 360x780 --script ${equipSmokeScripts}/${script} --data-dir ${folder}/data
    WORKING_DIRECTORY ${folder})
  set_tests_properties(game.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 300)
endfunction()

level21_smoke(equip_smoke equip.script)
level21_smoke(shop_smoke shop.script)
