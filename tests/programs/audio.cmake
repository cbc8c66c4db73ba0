# The sound scripts: the same sources give the same bytes, and a score that
# cannot loop is refused with its reason.
if(GAME_SOUNDFONT AND Python3_EXECUTABLE)
  set(gameAudioFixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/audio)
  add_test(NAME audio.effects_same_bytes_twice
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DSCRIPT=${CMAKE_SOURCE_DIR}/scripts/make_sounds.py
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/audio-effects -P ${gameAudioFixtures}/SameBytes.cmake)
  set_tests_properties(audio.effects_same_bytes_twice PROPERTIES TIMEOUT 120)

  add_test(NAME audio.music_same_bytes_twice
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DSCRIPT=${CMAKE_SOURCE_DIR}/scripts/make_music.py
            -DARGS=${gameAudioFixtures}/Short.abc -DOUTPUT_NAME=Short.ogg "-DAFTER=--soundfont ${GAME_SOUNDFONT}"
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/audio-music -P ${gameAudioFixtures}/SameBytes.cmake)
  set_tests_properties(audio.music_same_bytes_twice PROPERTIES TIMEOUT 120)

  add_test(NAME audio.music_refuses_a_score_without_its_repeat
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_music.py ${gameAudioFixtures}/NoRepeat.abc
            ${CMAKE_CURRENT_BINARY_DIR}/audio-refused/NoRepeat.ogg --soundfont ${GAME_SOUNDFONT})
  set_tests_properties(audio.music_refuses_a_score_without_its_repeat PROPERTIES
    PASS_REGULAR_EXPRESSION "NoRepeat.abc must hold the tune twice \\(between repeat signs\\), whole bars: 3.0 bars"
    TIMEOUT 60)
endif()
