# vl_add_module_library(TARGET DESCRIPTION text DEF file LINK objects-and-libraries...): a module library of
# this format, named TARGET.dll on Windows and TARGET.so elsewhere (no "lib" prefix), from the objects and
# libraries in LINK (the module's own objects, vl_exports and vl_frameworks). On Windows the .def file gives it
# exactly the two undecorated exports and it carries a version resource; everywhere it ships stripped, its
# debug information in a file beside it.
function(vl_add_module_library target)
  cmake_parse_arguments(M "" "DESCRIPTION;DEF" "LINK" ${ARGN})
  add_library(${target} SHARED)
  target_link_libraries(${target} PRIVATE ${M_LINK})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
  vl_release_library(${target})
  vl_add_version_resource(${target} DESCRIPTION "${M_DESCRIPTION}")
  if(WIN32)
    target_sources(${target} PRIVATE ${M_DEF})
  elseif(NOT VL_SANITIZE) # sanitizer runtimes come with the executable
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
