# Runs vlhost once and holds its exit code and what it printed (standard output and error together) to a row
# of tests/validate/Misbehaving.cmake.
#   cmake -DVLHOST="wine|vlhost.exe" -DARGS="validate|--lib|x.so" -DCODE=1 -DMATCH="regex;regex" -P ExpectRun.cmake
# VLHOST and ARGS separate their words by |; CODE is a number, or "nonzero" for any failure (a signal too);
# MATCH holds regular expressions separated by escaped semicolons, each of which the output must match;
# ABSENT names a file that the run must not leave behind.
string(REPLACE "|" ";" vlhost "${VLHOST}")
string(REPLACE "|" ";" arguments "${ARGS}")
if(ABSENT)
  file(REMOVE "${ABSENT}")
endif()
# A run that hangs is a failure of the row, not of the test's time limit.
execute_process(COMMAND ${vlhost} ${arguments} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                RESULT_VARIABLE code TIMEOUT 240)
string(REPLACE "\r" "" output "${output}")
string(REPLACE "\r" "" errors "${errors}")
set(said "exit code ${code}\n--- standard output\n${output}--- standard error\n${errors}")
if(CODE STREQUAL "nonzero")
  if(code STREQUAL "0")
    message(FATAL_ERROR "vlhost ended with 0, expected a failure\n${said}")
  endif()
elseif(NOT code STREQUAL "${CODE}")
  message(FATAL_ERROR "vlhost ended with ${code}, expected ${CODE}\n${said}")
endif()
string(REPLACE "\\;" ";" patterns "${MATCH}")
foreach(pattern IN LISTS patterns)
  if(NOT "${output}${errors}" MATCHES "${pattern}")
    message(FATAL_ERROR "the output does not match '${pattern}'\n${said}")
  endif()
endforeach()
if(ABSENT AND EXISTS "${ABSENT}")
  message(FATAL_ERROR "the run left ${ABSENT} behind\n${said}")
endif()
