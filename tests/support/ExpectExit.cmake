# Runs a command and checks its exit code and that its standard error holds a
# text, for options whose failure is part of their contract:
#   cmake -DCOMMAND="prog;arg;..." -DEXIT=2 -DERROR_TEXT="..." -P ExpectExit.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}; standard error: ${errors}")
endif()
string(FIND "${errors}" "${ERROR_TEXT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "standard error does not hold '${ERROR_TEXT}': ${errors}")
endif()
