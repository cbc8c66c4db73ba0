# Options that cannot be used are refused with a line naming the option, what it
# wants and what it got; files given on the command line are read with a cap.
set(optionsFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/options)
foreach(refusal
    "seconds_nan|--seconds,nan|105|--seconds: wants a number of game seconds above 0 and at most 31536000, got nan"
    "seconds_infinite|--seconds,inf|105|--seconds: wants a number of game seconds above 0 and at most 31536000, got inf"
    "seed_oversized|--seed,99999999999999999999999|105|--seed: wants a whole number from 0 to 9223372036854775807, got 99999999999999999999999"
    "seed_negative|--seed,-5|105|--seed: wants a whole number from 0 to 9223372036854775807, got -5"
    "script_endless|--script,/dev/zero|1|the script /dev/zero cannot be read: /dev/zero is larger than 1048576 bytes"
    "level_file_endless|--level-file,/dev/zero|2|/dev/zero: cannot be read (it is larger than 4194304 bytes)")
  string(REPLACE "|" ";" parts "${refusal}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 code)
  list(GET parts 3 text)
  string(REPLACE "," ";" arguments "${arguments}")
  add_test(NAME game.option_${name}
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:game>;--headless;--frames;2;${arguments};--data-dir;${optionsFolder}/${name}"
            -DEXIT=${code} "-DERROR_TEXT=${text}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(game.option_${name} PROPERTIES TIMEOUT 60)
endforeach()
