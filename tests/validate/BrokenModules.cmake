# The broken modules, written once: each row is one fault of host/fixtures/BrokenModule.cpp, the real module
# with that fault added. The row makes the fault's library (vlhost_broken_FAULT, built with VL_FAULT=FAULT and
# VL_FAULT_FAULT) and a test that runs vlhost validate on it: the checks it names must FAIL, and no other
# (the others pass or skip); the run must end on its tally with exit code 1.
if(CMAKE_CROSSCOMPILING)
  set(vlhost_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE_NAME:vlhost>)
else()
  set(vlhost_command $<TARGET_FILE:vlhost>)
endif()

# vl_broken_module(FAULT CHECKS... [UNDER_WINE CHECKS...] [ARGS ...] [MATCH regex...]): CHECKS must FAIL, and
# no other; UNDER_WINE names the checks that FAIL there instead; the output must match each MATCH.
function(vl_broken_module fault)
  cmake_parse_arguments(R "" "" "UNDER_WINE;ARGS;MATCH" ${ARGN})
  set(library vlhost_broken_${fault})
  add_library(${library} SHARED ${PROJECT_SOURCE_DIR}/tests/host/fixtures/BrokenModule.cpp
                                ${PROJECT_SOURCE_DIR}/tests/host/fixtures/FixtureLoadEntry.cpp)
  set_target_properties(${library} PROPERTIES PREFIX "")
  target_compile_definitions(${library} PRIVATE VL_FAULT=${fault} VL_FAULT_${fault}=1)
  target_link_libraries(${library} PRIVATE vl_module)

  if(R_UNDER_WINE AND CMAKE_CROSSCOMPILING)
    set(R_UNPARSED_ARGUMENTS ${R_UNDER_WINE})
  endif()
  string(REPLACE ";" "\\;" expected "${R_UNPARSED_ARGUMENTS}")
  string(REPLACE ";" "|" args "${R_ARGS}")
  string(REPLACE ";" "\\;" match "${R_MATCH}")
  string(REPLACE ";" "|" command "${vlhost_command}")
  add_test(NAME validate_catches_${fault}
           COMMAND ${CMAKE_COMMAND} "-DVLHOST=${command}" -DLIB=$<TARGET_FILE_NAME:${library}>
                   "-DEXPECTED=${expected}" "-DARGS=${args}" "-DMATCH=${match}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/ExpectFailures.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(validate_catches_${fault} PROPERTIES TIMEOUT 300)
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(validate_catches_${fault} PROPERTIES FIXTURES_REQUIRED wineprefix
                         ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
  endif()
endfunction()

# The library as the host first meets it.
vl_broken_module(extraExport library.exportsExactlyTwoFunctions)          # exports a third function
vl_broken_module(wrongFlags waveshaper.describesItself)                   # module 0's flags are wrong
vl_broken_module(describesEveryIndex library.otherModulesAreRefused)      # describes a module for any index
vl_broken_module(makesUnknownType library.refusedKindsMakeNothing)        # makes a processor for type 3
vl_broken_module(processorReservedWord library.processorRecordsAreFilled) # writes a reserved record word
vl_broken_module(editorReservedWord library.editorRecordsAreFilled)       # the same in the editor's record
vl_broken_module(misnamedPin waveshaper.pinTable)                         # names pin 1 otherwise
vl_broken_module(tableRequestOpt waveshaper.firstOpenAsksForTheTable)     # asks for the table with opt 0
vl_broken_module(answersUnknownOpcode library.unknownOpcodesAnswerZero)   # answers 1 to processor opcode 4
# Lives and call orders.
vl_broken_module(leaksPerProcessor lifecycle.thousandProcessorCycles)     # loses a little memory per processor
vl_broken_module(leaksPerEditor lifecycle.thousandEditorCycles)           # loses a little memory per editor
vl_broken_module(latchesBlockSize waveshaper.processorCallOrders)         # ignores a block size after open
# Its event entry reads the event without looking: the crash is that check's FAIL, and the run goes on.
vl_broken_module(crashesOnNullEvent lifecycle.eventsOutsideThePlugs MATCH "the process crashed"
                 "\n[0-9]+ passed, 1 failed\n$")
vl_broken_module(paintsBeforeInitialise waveshaper.editorCallOrders)      # a paint before initialise reads the pin
vl_broken_module(tablePoolOf32 waveshaper.sixtyFourInstances)             # > 32 processors share tables
vl_broken_module(ownerRebuildsOnly waveshaper.oneNameOneTable)            # only a table's first processor builds it
# Samples.
vl_broken_module(readsEntry513 waveshaper.hostileInputs)                  # blends the top with entry 513
vl_broken_module(driftsAfterManyStretches waveshaper.noiseAndBitPatterns) # a stretch counter reaches the output
vl_broken_module(largeStretchesCut signals.blockSizes waveshaper.blockSizes) # at most 4096 samples a stretch
vl_broken_module(newCurveStaysSettled waveshaper.countdownSettles)        # a new curve does not re-arm the countdown
# Texts.
vl_broken_module(shiftsFarPoints waveshaper.hostileTexts waveshaper.randomTexts) # a point beyond the grid creeps
vl_broken_module(crashesOnControlZ waveshaper.randomTexts MATCH "the process crashed") # crashes on the byte 0x1a
# Persistence.
vl_broken_module(integerDefault waveshaper.emptyPinGetsDefault)           # writes the default without decimals
vl_broken_module(ignoresOwnTextReport waveshaper.dragSequencesRoundTrip waveshaper.emptyPinGetsDefault)
vl_broken_module(takesOwnWriteReport waveshaper.ownWriteReportIgnored)    # reloads the text during its own write
# The editor.
vl_broken_module(wrapsFarPointer waveshaper.dragsToEveryEdge)             # keeps pointer positions in 16 bits
vl_broken_module(crossedLimitsLowerWins waveshaper.crossedNeighbours)     # where limits cross, the lower wins
vl_broken_module(negativePanelEscapes waveshaper.panelsOfEverySize)       # a negative panel lets a drag out
vl_broken_module(leaksPenInPaint editor.paintDeletesItsObjects)           # creates a pen in paint, never deletes it
vl_broken_module(leavesPenSelected editor.paintRestoresTheDeviceContext)  # leaves its own pen selected
vl_broken_module(paintRequestsRepaint editor.paintChangesNothing)         # asks for a repaint from inside paint
vl_broken_module(trustsOwnCapture waveshaper.movesWithoutCapture)         # believes in a capture it was given
# The audio thread.
vl_broken_module(allocatesInRoutine realtime.noHeapAllocationInRoutines)  # allocates in the process routine
vl_broken_module(allocatesInEvents realtime.noHeapAllocationInEvents)     # allocates in the event entry
vl_broken_module(leavesRoundingChanged realtime.floatControlRestored)     # an empty stretch changes the rounding
vl_broken_module(clockInEmptyStretch realtime.routinesMakeOnlyRequest10)  # an empty stretch asks for the clock
vl_broken_module(localeNumbers waveshaper.commaDecimalChangesNothing)     # writes numbers in the user's locale
# Writing one sample past the stretch shows wherever a stretch is checked against its guards. (A write past
# the end of a host block lands in the padding between the host's blocks, on both systems alike.)
vl_broken_module(writesPastTheStretch
    lifecycle.processorCallOrders lifecycle.eventsOutsideThePlugs signals.hostileInputs
    signals.noiseAndBitPatterns signals.blockSizes waveshaper.processorCallOrders waveshaper.sixtyFourInstances
    waveshaper.hostileInputs waveshaper.noiseAndBitPatterns waveshaper.blockSizes)
# A routine that never returns: each check that calls it fails after the time limit (its process is
# stopped), and the run goes on to its tally.
vl_broken_module(hangsInRoutine
    signals.hostileInputs signals.noiseAndBitPatterns signals.blockSizes
    ARGS --only signals --timeout 0.5 MATCH "FAIL signals.blockSizes: no answer in 0.5 s\n")
# A routine that ends the process: each check that calls it fails with the exit code and the run goes on.
vl_broken_module(exitsInRoutine
    signals.hostileInputs signals.noiseAndBitPatterns signals.blockSizes
    ARGS --only signals MATCH "FAIL signals.blockSizes: the check's process exited with code 3\n")
