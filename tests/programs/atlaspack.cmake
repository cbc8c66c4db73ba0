# The atlas packer: the same art gives the same bytes, and faulty art is named
# and fails the run.
if(TARGET atlaspack)
  add_test(NAME atlaspack.same_bytes_twice
    COMMAND ${CMAKE_COMMAND} -DPACKER=$<TARGET_FILE:atlaspack> -DSOURCE=${GAME_CONTENT_DIR}/source/ui
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/atlaspack-runs -P ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlaspack/SameBytes.cmake)
  set_tests_properties(atlaspack.same_bytes_twice PROPERTIES TIMEOUT 300)

  add_test(NAME atlaspack.names_faulty_art
    COMMAND atlaspack build ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/atlaspack/Faulty
            ${CMAKE_CURRENT_BINARY_DIR}/atlaspack-faulty)
  set_tests_properties(atlaspack.names_faulty_art PROPERTIES
    PASS_REGULAR_EXPRESSION "Unclosed.svg: not a readable SVG.*WideBorder.svg: data-border leaves no middle to stretch.*2 faults"
    TIMEOUT 60)
endif()
