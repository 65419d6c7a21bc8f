# Runs vlhost validate on one library and holds the checks that FAIL against the expected ones: exactly those
# must FAIL (the others pass or skip), and the run must end on its tally.
#   cmake -DVLHOST="wine;vlhost.exe" -DLIB=... -DEXPECTED="check;check" [-DARGS="--only|x"] [-DMATCH=regex] -P ExpectFailures.cmake
string(REPLACE "|" ";" arguments "${ARGS}") # more options, separated by |
execute_process(COMMAND ${VLHOST} validate --seed 1 --lib ${LIB} ${arguments}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
string(REGEX MATCHALL "(^|\n)FAIL [A-Za-z0-9.]+" lines "${output}")
set(failed "")
foreach(line ${lines})
  string(REGEX REPLACE "^\n?FAIL " "" name "${line}")
  list(APPEND failed ${name})
endforeach()
list(SORT failed)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT failed STREQUAL expected)
  message(FATAL_ERROR "expected FAIL for [${expected}], got FAIL for [${failed}]\n${output}${errors}")
endif()
if(NOT output MATCHES "\n[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\n$")
  message(FATAL_ERROR "the run did not end on its tally\n${output}${errors}")
endif()
if(NOT code EQUAL 1)
  message(FATAL_ERROR "vlhost validate exited with ${code}, expected 1\n${output}${errors}")
endif()
foreach(pattern ${MATCH})
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "the output does not match '${pattern}'\n${output}${errors}")
  endif()
endforeach()
