# Modules laid out otherwise than drive and the waveshaper, written in plain C on include/vl/ alone (no
# framework). LevelGenerator: text pins at plugs 2, 3 and 8, a pin without a plug, no audio input, no editor;
# vlhost validate passes it, and each check that needs an audio input or an editor says SKIP with the reason.
# LayoutProbe: a pin table chosen when built; whatever the layout, no check crashes in validate's own code.

# vl_layout_module(TARGET SOURCE [DEFINES...]): a module library of one C source, built as C99.
function(vl_layout_module target source)
  add_library(${target} SHARED ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source})
  set_target_properties(${target} PROPERTIES PREFIX "" C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -pedantic-errors)
  target_compile_definitions(${target} PRIVATE ${ARGN})
  target_link_libraries(${target} PRIVATE vl_format)
  if(WIN32)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TwoExports.def)
  elseif(NOT VL_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# ${command}: vlhost as the tests run it, from the CMakeLists.txt that includes this file.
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
                   -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../ExpectFailures.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix
                         ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
  endif()
endfunction()

set(no_input "the module has no audio input")
set(no_editor "the module makes no editor")
set(tally "\n[0-9]+ passed, 0 failed, [0-9]+ skipped\n$")

vl_layout_module(LevelGenerator LevelGenerator.c)
vl_layout_test(validate_plain_c_module LevelGenerator MATCH
  "PASS lifecycle\\.eventsOutsideThePlugs\n" "PASS lifecycle\\.thousandProcessorCycles\n"
  "PASS signals\\.blockSizes\n" "PASS realtime\\.noHeapAllocationInEvents\n"
  "SKIP signals\\.hostileInputs: ${no_input}" "SKIP signals\\.noiseAndBitPatterns: ${no_input}"
  "SKIP editor\\.paintChangesNothing: ${no_editor}"
  "SKIP waveshaper\\.describesItself: the waveshaper's own expectation" "${tally}")
# The same in one process, where a crash in validate's own code would end the run.
vl_layout_test(validate_plain_c_module_in_process LevelGenerator ARGS --in-process MATCH
  "PASS lifecycle\\.thousandProcessorCycles\n" "SKIP signals\\.hostileInputs: ${no_input}" "${tally}")

# One fault each. A name that is there but empty is called empty, not missing:
vl_layout_module(LevelGeneratorEmptyName LevelGenerator.c GENERATOR_EMPTY_NAME)
vl_layout_test(validate_plain_c_module_empty_pin_name LevelGeneratorEmptyName FAIL library.pinsAreDescribed
  ARGS --only library.pinsAreDescribed MATCH "FAIL library\\.pinsAreDescribed: pin 5's name is empty")
# The heap count sees a module that calls the C heap itself (here calloc alone), on both systems. (Not in
# the sanitizer build, whose leak check ends the check's process before the count can say it.)
if(NOT VL_SANITIZE)
  vl_layout_module(LevelGeneratorLeaks LevelGenerator.c GENERATOR_LEAKS)
  vl_layout_test(validate_plain_c_module_leak LevelGeneratorLeaks FAIL lifecycle.thousandProcessorCycles
    ARGS --only lifecycle.thousandProcessorCycles
    MATCH "FAIL lifecycle\\.thousandProcessorCycles: [0-9]+ allocations against [0-9]+ releases")
endif()

# The layouts: what each must PASS, SKIP or FAIL; no check may crash.
vl_layout_module(LayoutProbeMany LayoutProbe.c LAYOUT_MANY)
vl_layout_test(validate_layout_many_pins LayoutProbeMany MATCH
  "PASS library\\.pinsAreDescribed\n" "PASS lifecycle\\.eventsOutsideThePlugs\n"
  "PASS signals\\.hostileInputs\n" "PASS realtime\\.noHeapAllocationInEvents\n" "${tally}")
vl_layout_module(LayoutProbeInputOnly LayoutProbe.c LAYOUT_INPUT_ONLY)
vl_layout_test(validate_layout_input_only LayoutProbeInputOnly MATCH
  "PASS signals\\.blockSizes\n" "PASS signals\\.noiseAndBitPatterns\n" "${tally}")
vl_layout_module(LayoutProbeNone LayoutProbe.c LAYOUT_NONE)
vl_layout_test(validate_layout_no_pins LayoutProbeNone MATCH
  "PASS library\\.pinsAreDescribed\n" "SKIP signals\\.hostileInputs: ${no_input}"
  "SKIP signals\\.blockSizes: the module has no audio pin"
  "SKIP realtime\\.noHeapAllocationInEvents: the module has neither a text pin nor an audio input" "${tally}")
vl_layout_module(LayoutProbeNullVariables LayoutProbe.c LAYOUT_NULL_VARIABLES)
vl_layout_test(validate_layout_null_variables LayoutProbeNullVariables FAIL library.pinsAreDescribed
  MATCH "FAIL library\\.pinsAreDescribed: pin 0 names no variable")
vl_layout_module(LayoutProbeOddNames LayoutProbe.c LAYOUT_ODD_NAMES)
vl_layout_test(validate_layout_odd_names LayoutProbeOddNames FAIL library.pinsAreDescribed
  MATCH "FAIL library\\.pinsAreDescribed: pin 0's name is empty")
