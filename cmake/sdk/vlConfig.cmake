# find_package(vl CONFIG): the kit for module libraries of this format, for the system being built (the
# native one, or 32-bit Windows through the toolchain file beside this one), and vl_add_module_library.
#   cmake -S module -B build -DCMAKE_PREFIX_PATH=P
#   cmake -S module -B build-win32 -DCMAKE_PREFIX_PATH=P -DCMAKE_TOOLCHAIN_FILE=P/lib/cmake/vl/i686-w64-mingw32.cmake
set(_vl_targets ${CMAKE_CURRENT_LIST_DIR}/vl-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}.cmake)
if(NOT EXISTS ${_vl_targets})
  set(vl_FOUND FALSE)
  set(vl_NOT_FOUND_MESSAGE "the kit is not installed for ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} here \
(cmake --install of that build, with this prefix)")
  return()
endif()
include(${_vl_targets})
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseArtifact.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VersionResource.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ModuleLibrary.cmake)
if(TARGET vl_lv2_turtle)
  include(${CMAKE_CURRENT_LIST_DIR}/Lv2Bundle.cmake) # vl_add_lv2_bundle, for modules with LV2
endif()
if(WIN32)
  enable_language(RC) # the version resource
endif()
unset(_vl_targets)
