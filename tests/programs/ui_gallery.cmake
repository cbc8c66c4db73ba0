# The UI toolkit's gallery of every widget kind, drawn on SDL's offscreen driver
# (Mesa's software renderer, no X server) and written as ui-gallery-720.png and
# ui-gallery-360.png next to the build. The GL driver's own allocations outlive
# the test, so the leak checker is told to look away.
add_test(NAME ui.gallery_screenshot COMMAND game_tests --gtest_filter=UiGalleryShot.*)
set_tests_properties(ui.gallery_screenshot PROPERTIES
  ENVIRONMENT "UI_GALLERY_SHOT=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED"
  TIMEOUT 120)
