# The board renderer drawing a small scene on SDL's offscreen driver (Mesa's
# software renderer, no X server): its instanced frames against drawing each
# mesh by itself. The GL driver's own allocations outlive the test, so the
# leak checker is told to look away.
add_test(NAME render.instance_buffers COMMAND game_tests --gtest_filter=InstanceBuffers.*)
set_tests_properties(render.instance_buffers PROPERTIES
  ENVIRONMENT "BOARD_RENDER_SHOT=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
  FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED"
  TIMEOUT 120)
