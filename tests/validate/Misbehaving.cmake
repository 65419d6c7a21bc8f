# Modules that misbehave where the host does not look for it, and what vlhost must say of each: natively
# and, in the Windows build, vlhost.exe under Wine. Each library is fixtures/Misbehaving.c around drive (a
# correct module) or around a broken fixture (one check fails), crashing, hanging, exiting, aborting or
# printing at one stage: as it is loaded, in getModuleProperties, in makeModule, as it is unloaded. Nothing a
# module prints may change a verdict; a crash, hang or exit is a FAIL with the tally and exit code 1, never 0.
if(CMAKE_CROSSCOMPILING)
  set(vlhost_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE_NAME:vlhost>)
  set(wine TRUE)
else()
  set(vlhost_command $<TARGET_FILE:vlhost>)
  set(wine FALSE)
endif()
string(REPLACE ";" "|" vlhost_words "${vlhost_command}")

# The library around INNER (a target) that does ACTION at STAGE: misbehaving_INNER_STAGE_ACTION, made once.
function(vl_misbehaving_library inner stage action out)
  set(library misbehaving_${inner}_${stage}_${action})
  if(NOT TARGET ${library})
    add_library(${library} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/Misbehaving.c)
    set_target_properties(${library} PROPERTIES PREFIX "")
    target_compile_definitions(${library} PRIVATE VL_INNER=$<TARGET_FILE_NAME:${inner}> VL_STAGE=${stage}
                                                  VL_ACTION=${action})
    target_link_libraries(${library} PRIVATE vl_format ${CMAKE_DL_LIBS})
    add_dependencies(${library} ${inner} vlhost)
  endif()
  set(${out} ${library} PARENT_SCOPE)
endfunction()

# vl_misbehaving(INNER STAGE ACTION VERB [ARGS...] CODE code MATCH regex... [WINE_CODE code] [WINE_MATCH regex...]
#                [ABSENT file] [NAME suffix])
# runs `vlhost VERB --lib LIBRARY ARGS...`; under Wine WINE_CODE and WINE_MATCH replace CODE and MATCH; the
# run must leave no file ABSENT behind.
function(vl_misbehaving inner stage action verb)
  cmake_parse_arguments(R "" "CODE;WINE_CODE;NAME;ABSENT" "ARGS;MATCH;WINE_MATCH" ${ARGN})
  vl_misbehaving_library(${inner} ${stage} ${action} library)
  set(code ${R_CODE})
  set(match ${R_MATCH})
  if(wine AND DEFINED R_WINE_CODE)
    set(code ${R_WINE_CODE})
  endif()
  if(wine AND R_WINE_MATCH)
    set(match ${R_WINE_MATCH})
  endif()
  set(name misbehaving_${inner}_${stage}_${action}_${verb}${R_NAME})
  set(args ${verb} --lib $<TARGET_FILE_NAME:${library}> ${R_ARGS})
  string(REPLACE ";" "|" args "${args}")
  string(REPLACE ";" "\\;" match "${match}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} "-DVLHOST=${vlhost_words}" "-DARGS=${args}" "-DCODE=${code}" "-DMATCH=${match}"
                   "-DABSENT=${R_ABSENT}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/ExpectRun.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(wine)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix
                         ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
  endif()
endfunction()

set(tally "\n0 passed, 1 failed, [0-9]+ not run\n$")
set(learning "FAIL library: learning the library, ")
set(loading "during the loading of the library and of module 0's description")
set(making "during the making of a processor and the reading of its pins")
set(unloading "during the unloading of the library")
set(exited "the module ended the process \\(exit called( with code 0)?\\)")
set(crashed "the process crashed \\((signal 11|exception 0xc0000005)\\)")
set(aborted "the process (crashed \\(signal 6\\)|was aborted \\(abort called\\))")
set(passes "\n[0-9]+ passed, 0 failed(, [0-9]+ skipped)?\n$")

# What drive prints changes nothing: every check of the format passes, at every stage, with a line end or
# without one (a "[make 1]" without a line end in makeModule had turned 22 passes into 3).
# (info shows that the module prints: validate shows a module's words only with a FAIL.)
# (Under Wine the drawing objects are counted through the loaded library's imports, which are the wrapper's
# and not drive's: editor.paintDeletesItsObjects says SKIP there.)
vl_misbehaving(drive make printPart validate ARGS --seed 1 --timeout 120 CODE 0
               MATCH "\n22 passed, 0 failed, 22 skipped\n$" WINE_MATCH "\n21 passed, 0 failed, 23 skipped\n$")
foreach(stage load properties make unload)
  foreach(action print printPart)
    if(NOT (stage STREQUAL "make" AND action STREQUAL "printPart"))
      vl_misbehaving(drive ${stage} ${action} validate ARGS --seed 1 --timeout 120 --only library CODE 0
                     MATCH "${passes}")
    endif()
    vl_misbehaving(drive ${stage} ${action} info CODE 0 MATCH "\\[${stage} 1\\]")
  endforeach()
endforeach()

# Forged lines of a passing run, in the load, in every makeModule and at the unload of a module that fails
# one check: still that one FAIL, exit code 1.
foreach(stage load make unload)
  vl_misbehaving(vlhost_broken_crashesOnNullEvent ${stage} forge validate ARGS --seed 1 --timeout 120 CODE 1
                 MATCH "FAIL lifecycle\\.eventsOutsideThePlugs: the process crashed"
                       "\n[0-9]+ passed, 1 failed(, 1 skipped)?\n$")
endforeach()

# A crash, a hang, an exit or an abort while the library is learned: its FAIL line, the tally, exit code 1.
# Windows' loader itself catches a fault in a library's entry: the load fails with the fault's words, and so
# does validate, with the loader's message and exit code 1, before any check.
vl_misbehaving(drive load crash validate ARGS --seed 1 CODE 1 MATCH "${learning}${crashed} ${loading}" "${tally}"
               WINE_MATCH "^vlhost: 'misbehaving_drive_load_crash.dll': not a loadable library \\(No access to memory location")
foreach(stage load properties)
  if(stage STREQUAL "properties")
    vl_misbehaving(drive ${stage} crash validate ARGS --seed 1 CODE 1 MATCH "${learning}${crashed} ${loading}" "${tally}")
  endif()
  vl_misbehaving(drive ${stage} exit validate ARGS --seed 1 CODE 1 MATCH "${learning}${exited} ${loading}" "${tally}")
  vl_misbehaving(drive ${stage} abort validate ARGS --seed 1 CODE 1 MATCH "${learning}${aborted} ${loading}" "${tally}")
  vl_misbehaving(drive ${stage} hang validate ARGS --seed 1 --timeout 2 CODE 1
                 MATCH "${learning}no answer in 2 s ${loading}" "${tally}")
endforeach()
vl_misbehaving(drive make crash validate ARGS --seed 1 CODE 1 MATCH "${learning}${crashed} ${making}" "${tally}")
vl_misbehaving(drive make exit validate ARGS --seed 1 CODE 1 MATCH "${learning}${exited} ${making}" "${tally}")
vl_misbehaving(drive make hang validate ARGS --seed 1 --timeout 2 CODE 1
               MATCH "${learning}no answer in 2 s ${making}" "${tally}")
# It swallows a fault in the entry as the library is unloaded, too: the host goes on as if nothing happened,
# and so the checks pass there.
vl_misbehaving(drive unload crash validate ARGS --seed 1 CODE 1 MATCH "${learning}${crashed} ${unloading}" "${tally}"
               WINE_CODE 0 WINE_MATCH "\n21 passed, 0 failed, 23 skipped\n$")
vl_misbehaving(drive unload exit validate ARGS --seed 1 CODE 1 MATCH "${learning}${exited} ${unloading}" "${tally}")
vl_misbehaving(drive unload hang validate ARGS --seed 1 --timeout 2 CODE 1
               MATCH "${learning}no answer in 2 s ${unloading}" "${tally}")

# In one process: the check that was running fails and the tally counts the checks that never ran.
vl_misbehaving(drive make exit validate NAME _in_process ARGS --seed 1 --in-process CODE 1
               MATCH "\nFAIL [a-z]+\\.[A-Za-z]+: ${exited}\n[0-9]+ passed, 1 failed, [0-9]+ not run\n"
                     "vlhost: validate: ${exited}")
vl_misbehaving(drive make crash validate NAME _in_process ARGS --seed 1 --in-process CODE 1
               MATCH "\nFAIL [a-z]+\\.[A-Za-z]+: ${crashed}\n[0-9]+ passed, 1 failed, [0-9]+ not run\n$")

# Every other verb that runs module code in its own process: an exit from the module is a failure.
# (play reads the module's pins before it opens its window: no display is needed for its row.)
foreach(verb info process panel analyze presets bench play)
  set(args)
  set(absent)
  if(verb STREQUAL "process")
    set(args --seconds 0.01 --out misbehaving_exit.wav)
    set(absent misbehaving_exit.wav)
  elseif(verb STREQUAL "panel")
    set(args --out misbehaving_exit.png)
    set(absent misbehaving_exit.png)
  elseif(verb STREQUAL "bench")
    set(args --samples 1000)
  elseif(verb STREQUAL "play")
    set(args --no-audio --seconds 0.01)
  endif()
  vl_misbehaving(drive make exit ${verb} ARGS ${args} CODE 1 MATCH "(^|\n)vlhost: ${verb}: ${exited}\n$"
                 ABSENT "${absent}")
endforeach()
vl_misbehaving(drive properties exit info CODE 1 MATCH "(^|\n)vlhost: info: ${exited}\n$")
vl_misbehaving(drive make abort info CODE nonzero MATCH "vlhost: info: the process was aborted \\(abort called\\)\n")
