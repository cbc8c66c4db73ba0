# fresh_data_test(NAME name DATA folder [RECORD player.json] COMMAND program args...)
# A test of a real program (a target's name or a path) that starts each run on
# a fresh data folder (see FreshData.cmake). Set its other properties
# (ENVIRONMENT, TIMEOUT...) with set_tests_properties as for any test; the
# folder is made before the program starts, in its working directory.
function(fresh_data_test)
  cmake_parse_arguments(PARSE_ARGV 0 fresh "" "NAME;DATA;RECORD;WORKING_DIRECTORY" "COMMAND")
  list(POP_FRONT fresh_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(record)
  if(DEFINED fresh_RECORD)
    set(record -DSAVETOOL=$<TARGET_FILE:savetool> -DRECORD=${fresh_RECORD})
  endif()
  set(directory)
  if(DEFINED fresh_WORKING_DIRECTORY)
    set(directory WORKING_DIRECTORY ${fresh_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${fresh_NAME}
    COMMAND ${CMAKE_COMMAND} -DDATA=${fresh_DATA} ${record} "-DCOMMAND=${program};${fresh_COMMAND}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FreshData.cmake
    ${directory})
endfunction()
