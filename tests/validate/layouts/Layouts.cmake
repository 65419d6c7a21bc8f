# Modules laid out otherwise than drive and the waveshaper. LevelGenerator is plain C on include/vl/ alone
# (no framework): text pins at plugs 2, 3 and 8, a pin without a plug, no audio input, no editor. vlhost
# validate passes it; each check that needs an audio input or an editor says SKIP with the reason.
# Its variants have one fault each: LevelGeneratorEmptyName an empty name for pin 5, LevelGeneratorLeaks a
# block from calloc lost with every processor.
foreach(library LevelGenerator LevelGeneratorEmptyName LevelGeneratorLeaks)
  add_library(${library} SHARED ${CMAKE_CURRENT_LIST_DIR}/LevelGenerator.c)
  set_target_properties(${library} PROPERTIES PREFIX "" C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_compile_options(${library} PRIVATE -pedantic-errors)
  target_link_libraries(${library} PRIVATE vl_format)
  if(WIN32)
    target_sources(${library} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LevelGenerator.def)
  elseif(NOT VL_SANITIZE)
    target_link_options(${library} PRIVATE -Wl,--no-undefined)
  endif()
endforeach()
target_compile_definitions(LevelGeneratorEmptyName PRIVATE GENERATOR_EMPTY_NAME)
target_compile_definitions(LevelGeneratorLeaks PRIVATE GENERATOR_LEAKS)

if(CMAKE_CROSSCOMPILING)
  set(vlhost_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE_NAME:vlhost>)
else()
  set(vlhost_command $<TARGET_FILE:vlhost>)
endif()
string(REPLACE ";" "|" command "${vlhost_command}")

# vl_layout_test(NAME LIB [FAIL checks...] [ARGS ...] MATCH regex...): vlhost validate on LIB fails exactly
# the checks named (none when none are), ends on its tally with exit 0 (1 when some fail), and its output
# matches every MATCH.
function(vl_layout_test name library)
  cmake_parse_arguments(L "" "" "FAIL;ARGS;MATCH" ${ARGN})
  string(REPLACE ";" "\\;" expected "${L_FAIL}")
  string(REPLACE ";" "|" args "${L_ARGS}")
  string(REPLACE ";" "\\;" match "${L_MATCH}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} "-DVLHOST=${command}" -DLIB=$<TARGET_FILE_NAME:${library}>
                   "-DEXPECTED=${expected}" "-DARGS=${args}" "-DMATCH=${match}"
                   -P ${CMAKE_CURRENT_LIST_DIR}/../ExpectFailures.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix
                         ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
  endif()
endfunction()

set(no_input "the module has no audio input")
vl_layout_test(validate_plain_c_module LevelGenerator MATCH
  "PASS lifecycle\\.eventsOutsideThePlugs\n" "PASS lifecycle\\.thousandProcessorCycles\n"
  "PASS signals\\.blockSizes\n" "PASS realtime\\.noHeapAllocationInEvents\n"
  "SKIP signals\\.hostileInputs: ${no_input}" "SKIP signals\\.noiseAndBitPatterns: ${no_input}"
  "SKIP editor\\.paintChangesNothing: the module makes no editor"
  "SKIP waveshaper\\.describesItself: the waveshaper's own expectation"
  "\n[0-9]+ passed, 0 failed, [0-9]+ skipped\n$")
# A name that is there but empty is called empty, not missing.
vl_layout_test(validate_plain_c_module_empty_pin_name LevelGeneratorEmptyName FAIL library.pinsAreDescribed
  ARGS --only library.pinsAreDescribed MATCH "FAIL library\\.pinsAreDescribed: pin 5's name is empty")
# The heap count sees a module that calls the C heap itself, on both systems.
vl_layout_test(validate_plain_c_module_leak LevelGeneratorLeaks FAIL lifecycle.thousandProcessorCycles
  ARGS --only lifecycle.thousandProcessorCycles
  MATCH "FAIL lifecycle\\.thousandProcessorCycles: [0-9]+ allocations against [0-9]+ releases")
