# Runs a command and checks its exit code and that its standard error (or, with
# OUTPUT_TEXT, its standard output) holds a text, for options whose failure is
# part of their contract:
#   cmake -DCOMMAND="prog;arg;..." -DEXIT=2 -DERROR_TEXT="..." -P ExpectExit.cmake
#   cmake -DCOMMAND="prog;arg;..." -DEXIT=1 -DOUTPUT_TEXT="..." -P ExpectExit.cmake
# With OUTPUT_TEXT (a ;-list) standard output must hold each of those texts too,
# and ERROR_TEXT may be left out. With NO_ERROR_TEXT standard error must not
# hold that text anywhere.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}; standard output: ${output}; standard error: ${errors}")
endif()
if(DEFINED ERROR_TEXT)
  string(FIND "${errors}" "${ERROR_TEXT}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "standard error does not hold '${ERROR_TEXT}': ${errors}")
  endif()
endif()
if(DEFINED NO_ERROR_TEXT)
  string(FIND "${errors}" "${NO_ERROR_TEXT}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "standard error holds '${NO_ERROR_TEXT}': ${errors}")
  endif()
endif()
foreach(text IN LISTS OUTPUT_TEXT)
  string(FIND "${output}" "${text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "standard output does not hold '${text}': ${output}")
  endif()
endforeach()
