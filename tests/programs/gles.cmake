# The OpenGL ES path: the same battle and the same home screen drawn through desktop
# OpenGL and through OpenGL ES 3 (Mesa offers both on llvmpipe) under SDL's offscreen
# driver, then compared picture by picture; and the development overlay drawn through ES.
set(glesEnvironment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
set(glesFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/gles)
set(glesPictures)
foreach(glesRun "battle;--battle;1;1.5" "home;--ads;on;4")
  list(GET glesRun 0 runName)
  list(GET glesRun 1 runOption)
  list(GET glesRun 2 runValue)
  list(GET glesRun 3 runSeconds)
  foreach(kind desktop es)
    set(glesFlag)
    set(glesPass "drawing with OpenGL [0-9]")
    if(kind STREQUAL "es")
      set(glesFlag --gles)
      set(glesPass "drawing with OpenGL ES 3")
    endif()
    set(shot ${glesFolder}/${runName}-${kind}.png)
    add_test(NAME game.gles_${runName}_${kind}
      COMMAND game ${glesFlag} ${runOption} ${runValue} --autoplay --seed 1 --window-size 360x780
              --seconds ${runSeconds} --screenshot ${shot} --data-dir ${glesFolder}/data-${runName}-${kind})
    set_tests_properties(game.gles_${runName}_${kind} PROPERTIES
      ENVIRONMENT "${glesEnvironment}"
      PASS_REGULAR_EXPRESSION "${glesPass}"
      FAIL_REGULAR_EXPRESSION "\\[error\\]|does not compile|does not link"
      FIXTURES_SETUP gles_pictures
      TIMEOUT 120)
    list(APPEND glesPictures ${shot})
  endforeach()
endforeach()
string(REPLACE ";" "\\;" glesPictureList "${glesPictures}")
add_test(NAME game.gles_pictures_match COMMAND game_tests --gtest_filter=GlesPicture.*)
set_tests_properties(game.gles_pictures_match PROPERTIES
  ENVIRONMENT "GLES_PICTURES=${glesPictureList}"
  FIXTURES_REQUIRED gles_pictures
  FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED"
  TIMEOUT 60)

add_test(NAME game.gles_dev_overlay
  COMMAND game --gles --dev-overlay --battle 1 --seed 1 --window-size 360x780 --seconds 0.5
          --screenshot ${glesFolder}/overlay-es.png --data-dir ${glesFolder}/data-overlay)
set_tests_properties(game.gles_dev_overlay PROPERTIES
  ENVIRONMENT "${glesEnvironment}"
  PASS_REGULAR_EXPRESSION "screenshot written to"
  FAIL_REGULAR_EXPRESSION "\\[error\\]|\\[warning\\]|does not compile|development overlay cannot start"
  TIMEOUT 120)

# A display whose desktop OpenGL is older than 3.3 (Mesa told to offer 3.0) gets the ES path.
add_test(NAME game.gles_fallback
  COMMAND game --battle 1 --seed 1 --window-size 360x780 --seconds 0.5
          --screenshot ${glesFolder}/fallback.png --data-dir ${glesFolder}/data-fallback)
set_tests_properties(game.gles_fallback PROPERTIES
  ENVIRONMENT "${glesEnvironment};MESA_GL_VERSION_OVERRIDE=3.0"
  PASS_REGULAR_EXPRESSION "no OpenGL 3.3 core context.*trying OpenGL ES 3.0.*drawing with OpenGL ES 3.*screenshot written to"
  FAIL_REGULAR_EXPRESSION "\\[error\\]"
  TIMEOUT 120)
