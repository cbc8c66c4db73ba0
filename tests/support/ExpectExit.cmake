# Runs a command and checks its exit code and that its standard error (or, with
# OUTPUT_TEXT, its standard output) holds a text, for options whose failure is
# part of their contract:
#   cmake -DCOMMAND="prog;arg;..." -DEXIT=2 -DERROR_TEXT="..." -P ExpectExit.cmake
#   cmake -DCOMMAND="prog;arg;..." -DEXIT=1 -DOUTPUT_TEXT="..." -P ExpectExit.cmake
# With OUTPUT_TEXT (a ;-list) standard output must hold each of those texts too,
# and ERROR_TEXT may be left out; ERROR_TEXT may be a ;-list as well. With
# NO_ERROR_TEXT standard error must not hold that text anywhere.
# With CONTENT_FROM, CONTENT_DIR is made a fresh copy of that content folder
# first, and CONTENT_CHANGE ("FILE=TEXT" writes TEXT into the copy's FILE,
# "FILE=" removes it) damages it, for the command to be run on (--content-dir).
if(DEFINED CONTENT_FROM)
  file(REMOVE_RECURSE "${CONTENT_DIR}")
  file(COPY "${CONTENT_FROM}/" DESTINATION "${CONTENT_DIR}")
  string(FIND "${CONTENT_CHANGE}" "=" equals)
  string(SUBSTRING "${CONTENT_CHANGE}" 0 ${equals} changed)
  math(EXPR after "${equals} + 1")
  string(SUBSTRING "${CONTENT_CHANGE}" ${after} -1 text)
  if(NOT EXISTS "${CONTENT_DIR}/${changed}")
    message(FATAL_ERROR "the content has no ${changed} to damage")
  endif()
  if(text STREQUAL "")
    file(REMOVE "${CONTENT_DIR}/${changed}")
  else()
    file(WRITE "${CONTENT_DIR}/${changed}" "${text}")
  endif()
endif()
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}; standard output: ${output}; standard error: ${errors}")
endif()
foreach(text IN LISTS ERROR_TEXT)
  string(FIND "${errors}" "${text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "standard error does not hold '${text}': ${errors}")
  endif()
endforeach()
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
