# expect_same_files(FIRST SECOND WHAT GLOB...): fails unless FIRST holds at least one
# file matching the globs and each is byte for byte the same in SECOND. WHAT names
# the files in the messages ("sound files", "files").
function(expect_same_files first second what)
  set(patterns)
  foreach(glob ${ARGN})
    list(APPEND patterns ${first}/${glob})
  endforeach()
  file(GLOB files RELATIVE ${first} ${patterns})
  list(LENGTH files count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no ${what} were written in ${first}")
  endif()
  foreach(name ${files})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${name} ${second}/${name}
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${name} differs between two runs")
    endif()
  endforeach()
  message(STATUS "${count} ${what}, the same bytes twice")
endfunction()
