# vl_add_module_library(NAME SOURCES file... [VERSION x.y.z] [PRODUCT text] [LV2] [VST3] [PRESETS folder]
#                       [MAKER name])
#
# A module library of this format from the module's own sources: NAME.dll on Windows, NAME.so elsewhere (no
# "lib" prefix), linking the exports (vl::exports, taken in whole) and the frameworks (vl::frameworks) itself.
#   NAME_code   the module's objects, compiled with the release options (line information, a section per
#               function), C++17, hidden symbols: for a static library of in-process tests beside NAME
#   NAME        the library: on Windows exactly the two undecorated exports (a .def written here) and a
#               version resource naming PRODUCT (default NAME) and VERSION (default the project's); everywhere
#               stripped, its debug information in NAME.dll.debug / NAME.so.debug beside it
#   LV2         also the module's LV2 bundle (native builds with the LV2 bridge), its presets one per
#               PRESETS/*.shape, MAKER the publisher that hosts list it under
#   VST3        also the module's VST 3 bundle part of this build (where the VST 3 bridge is built), its
#               program list PRESETS/*.shape
# The same function serves this source tree and a module built against the installed package.
function(vl_add_module_library name)
  cmake_parse_arguments(M "LV2;VST3" "VERSION;PRODUCT;PRESETS;MAKER" "SOURCES" ${ARGN})
  if(NOT M_SOURCES)
    message(FATAL_ERROR "vl_add_module_library(${name}): no SOURCES")
  endif()
  if(NOT M_VERSION)
    set(M_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT M_PRODUCT)
    set(M_PRODUCT ${name})
  endif()

  add_library(${name}_code OBJECT ${M_SOURCES})
  target_compile_options(${name}_code PRIVATE ${VL_RELEASE_COMPILE_OPTIONS} -ffp-contract=off)
  target_compile_features(${name}_code PUBLIC cxx_std_17)
  set_target_properties(${name}_code PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                                                VISIBILITY_INLINES_HIDDEN ON)
  # The exports are referred to by nothing in the module: an installed archive of them is taken in whole (its
  # headers come with the frameworks'), the object library of this tree is linked as objects anyway.
  get_target_property(exports_imported vl::exports IMPORTED)
  if(exports_imported)
    set(exports "$<LINK_LIBRARY:WHOLE_ARCHIVE,vl::exports>")
    target_link_libraries(${name}_code PUBLIC vl::frameworks)
  else()
    set(exports vl::exports)
    target_link_libraries(${name}_code PUBLIC vl::frameworks vl::exports)
  endif()
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${name}_code ${exports} vl::frameworks)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  vl_release_library(${name})
  vl_add_version_resource(${name} DESCRIPTION "${M_PRODUCT} module library" PRODUCT "${M_PRODUCT}"
                          VERSION ${M_VERSION})
  if(WIN32)
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${name}\nEXPORTS\n    getModuleProperties\n    makeModule\n")
    target_sources(${name} PRIVATE ${def})
  elseif(NOT VL_SANITIZE) # sanitizer runtimes come with the executable
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()

  if(M_LV2 AND NOT COMMAND vl_add_lv2_bundle)
    message(STATUS "${name}: no LV2 bundle, this kit holds no LV2 bridge")
  elseif(M_LV2)
    set(bundle_options)
    if(M_PRESETS)
      list(APPEND bundle_options PRESETS ${M_PRESETS})
    endif()
    if(M_MAKER)
      list(APPEND bundle_options MAKER ${M_MAKER})
    endif()
    vl_add_lv2_bundle(${name} ${bundle_options})
  endif()

  if(M_VST3 AND (NOT COMMAND vl_add_vst3_bundle OR NOT VL_VST3_BUNDLES))
    message(STATUS "${name}: no VST 3 bundle, this build holds no VST 3 bridge")
  elseif(M_VST3)
    set(bundle_options)
    if(M_PRESETS)
      list(APPEND bundle_options PRESETS ${M_PRESETS})
    endif()
    vl_add_vst3_bundle(${name} ${bundle_options})
  endif()
endfunction()

# vl_add_validate_test(NAME): a test that runs the reference host's checks on module library NAME as built
# (vlhost validate; under the emulator, Wine, when the build is for Windows).
function(vl_add_validate_test name)
  add_test(NAME ${name}_passes_validate
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vl::vlhost> validate --lib $<TARGET_FILE:${name}>)
endfunction()
