# The broken modules of tests/host/fixtures, one row each: vlhost validate on the fault's library must FAIL
# exactly the checks of its row (the others pass or skip) and end on its tally.
if(CMAKE_CROSSCOMPILING)
  set(vlhost_command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE_NAME:vlhost>)
else()
  set(vlhost_command $<TARGET_FILE:vlhost>)
endif()

# vl_broken_module_row(FAULT CHECKS... [UNDER_WINE CHECKS...] [ARGS ...] [MATCH regex...]): CHECKS must
# FAIL, and no other; UNDER_WINE names the checks that FAIL there instead; the output must match each MATCH.
function(vl_broken_module_row fault)
  cmake_parse_arguments(R "" "" "UNDER_WINE;ARGS;MATCH" ${ARGN})
  if(R_UNDER_WINE AND CMAKE_CROSSCOMPILING)
    set(R_UNPARSED_ARGUMENTS ${R_UNDER_WINE})
  endif()
  set(library vlhost_broken_${fault})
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

# One row per fault: the fault, then the checks that must FAIL (the first is the one that covers it).
vl_broken_module_row(extraExport library.exportsExactlyTwoFunctions)
vl_broken_module_row(wrongFlags library.moduleZeroIsDescribed)
vl_broken_module_row(describesEveryIndex library.otherModulesAreRefused)
vl_broken_module_row(makesUnknownType library.refusedKindsMakeNothing)
vl_broken_module_row(processorReservedWord library.processorRecordsAreFilled)
vl_broken_module_row(editorReservedWord library.editorRecordsAreFilled)
vl_broken_module_row(misnamedPin library.pinsAreDescribed)
vl_broken_module_row(tableRequestOpt library.firstOpenAsksForTheTable)
vl_broken_module_row(answersUnknownOpcode library.unknownOpcodesAnswerZero)
vl_broken_module_row(leaksPerProcessor lifecycle.thousandProcessorCycles)
vl_broken_module_row(leaksPerEditor lifecycle.thousandEditorCycles)
vl_broken_module_row(latchesBlockSize lifecycle.processorCallOrders)
# A crash ends the run on the check that was running, with the tally.
vl_broken_module_row(crashesOnNullEvent lifecycle.eventsOutsideThePlugs MATCH "the process crashed")
vl_broken_module_row(paintsBeforeInitialise lifecycle.editorCallOrders)
vl_broken_module_row(tablePoolOf32 lifecycle.sixtyFourInstances)
vl_broken_module_row(ownerRebuildsOnly lifecycle.oneNameOneTable)
vl_broken_module_row(readsEntry513 signals.hostileInputs)
vl_broken_module_row(driftsAfterManyStretches signals.noiseAndBitPatterns)
vl_broken_module_row(largeStretchesCut signals.blockSizes)
vl_broken_module_row(newCurveStaysSettled signals.countdownSettles)
vl_broken_module_row(shiftsFarPoints texts.hostileTexts texts.randomTexts)
vl_broken_module_row(crashesOnControlZ texts.randomTexts MATCH "the process crashed")
vl_broken_module_row(integerDefault persistence.emptyPinGetsDefault)
vl_broken_module_row(ignoresOwnTextReport persistence.dragSequencesRoundTrip persistence.emptyPinGetsDefault)
vl_broken_module_row(takesOwnWriteReport persistence.ownWriteReportIgnored)
vl_broken_module_row(wrapsFarPointer editor.dragsToEveryEdge)
vl_broken_module_row(crossedLimitsLowerWins editor.crossedNeighbours)
vl_broken_module_row(negativePanelEscapes editor.panelsOfEverySize)
vl_broken_module_row(leaksPenInPaint editor.paintDeletesItsObjects)
vl_broken_module_row(leavesPenSelected editor.paintRestoresTheDeviceContext)
vl_broken_module_row(paintRequestsRepaint editor.paintChangesNothing)
vl_broken_module_row(trustsOwnCapture editor.movesWithoutCapture)
vl_broken_module_row(allocatesInRoutine realtime.noHeapAllocationInRoutines)
vl_broken_module_row(allocatesInEvents realtime.noHeapAllocationInEvents)
vl_broken_module_row(leavesRoundingChanged realtime.floatControlRestored)
vl_broken_module_row(clockInEmptyStretch realtime.routinesMakeOnlyRequest10)
vl_broken_module_row(localeNumbers locale.commaDecimalChangesNothing)
# Writing past the stretch shows wherever a stretch is checked against its guards. Under Windows the first
# write past the end of a host buffer without guards breaks the heap, and the run ends there.
vl_broken_module_row(writesPastTheStretch
    lifecycle.processorCallOrders lifecycle.eventsOutsideThePlugs lifecycle.sixtyFourInstances
    signals.hostileInputs signals.noiseAndBitPatterns signals.blockSizes
    UNDER_WINE lifecycle.thousandProcessorCycles)
# A routine that never returns: each check that calls it fails after the time limit, the run goes on and
# ends on its tally, and the process exits although a thread is still stuck in the module.
vl_broken_module_row(hangsInRoutine
    signals.hostileInputs signals.noiseAndBitPatterns signals.blockSizes signals.countdownSettles
    ARGS --only signals --timeout 0.5 MATCH "FAIL signals.blockSizes: no answer in 0.5 s\n")
