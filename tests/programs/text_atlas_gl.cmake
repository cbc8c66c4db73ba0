# The glyph atlas uploaded to a real texture, on Mesa's software renderer under
# SDL's offscreen driver.
add_test(NAME text.atlas_gl_upload COMMAND game_tests --gtest_filter=TextAtlasGl.*)
set_tests_properties(text.atlas_gl_upload PROPERTIES
  ENVIRONMENT "TEXT_ATLAS_GL=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED"
  TIMEOUT 60)
