# vl_release_library(TARGET): the shipped form of a library. Its code carries debug information at build time;
# after the link that information moves into TARGET_FILE.debug beside it, the library keeps only a
# .gnu_debuglink naming that file (with its checksum), so a user's crash address still resolves to a source
# line: addr2line -e waveshaper.dll.debug ADDRESS. Unused functions and data are dropped at the link.
#
# The library's own objects are compiled with VL_RELEASE_COMPILE_OPTIONS (the folder that declares them adds
# them), so that its code has line information and each function a section the link can drop.
# Sanitizer builds keep their debug information in place: their reports resolve it themselves.
set(VL_RELEASE_COMPILE_OPTIONS -g -ffunction-sections -fdata-sections)
# A 32-bit Windows host may call a module's entries with the stack aligned to 4 bytes only: GCC then realigns
# in every function whose code needs more (it does so by default with SSE; said here so that it holds whatever
# the toolchain's defaults).
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VL_RELEASE_COMPILE_OPTIONS -mincoming-stack-boundary=2)
endif()

function(vl_release_library target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  if(VL_SANITIZE)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy is needed to split the debug information of ${target}")
  endif()
  # The debug file's name is stored without a folder: a debugger looks for it beside the library. objcopy
  # stamps a PE file it writes with SOURCE_DATE_EPOCH, else with the clock: 0, as the linker wrote it.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Moving the debug information of ${target} into $<TARGET_FILE_NAME:${target}>.debug"
    VERBATIM)
endfunction()
