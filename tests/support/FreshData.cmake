# Makes a program's data folder fresh and, with COMMAND, runs the program on it,
# so that every run of a test (each repeat of `ctest --repeat` too) starts from
# the same save rather than from the one the last run left:
#   cmake -DDATA=folder [-DSAVETOOL=savetool -DRECORD=player.json] [-DCOMMAND="prog;arg;..."] -P FreshData.cmake
# The folder is removed; with RECORD it then holds that player's record, written
# by savetool. The program's output goes through as it is; an exit code other
# than 0, or the signal that ended it, fails the run.
if(NOT DEFINED DATA OR DATA STREQUAL "")
  message(FATAL_ERROR "FreshData.cmake needs -DDATA=<the data folder>")
endif()
file(REMOVE_RECURSE "${DATA}")
if(DEFINED RECORD)
  file(MAKE_DIRECTORY "${DATA}/json")
  execute_process(COMMAND "${SAVETOOL}" encode "${RECORD}" "${DATA}/json/user.listone" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "savetool could not write the player's record ${RECORD}: ${result}")
  endif()
endif()
if(DEFINED COMMAND)
  execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the program ended with ${code}")
  endif()
endif()
