# LV2 bundles of module libraries of this format (native builds only).
#
#   vl_add_lv2_bundle(MODULE_TARGET [PRESETS FOLDER] [MAKER NAME] [TEST_ONLY])
#
# makes lv2/NAME.lv2/ in the build folder, NAME being the module target's name (lv2-test/NAME.lv2/, never
# installed, with TEST_ONLY: a bundle of a test's module):
#   NAME_dsp.so              the plug-in (bridge/lv2/dsp) with the bundle's identity compiled in
#   NAME_ui.so               the X11 UI (bridge/lv2/ui)
#   <module file>            the module library as built
#   libvlgdi_NAME_lv2.so     the drawing layer, under a name (and soname) of this bundle's own, so that it
#                            never stands in for another copy in one host process, nor another for it
#   manifest.ttl NAME.ttl    written by vl_lv2_turtle from the module's description and pin table
#   presets.ttl              one preset per FOLDER/*.shape (none without PRESETS); with presets the plug-in
#                            has a control port that chooses one
# MAKER names the bundle's publisher (doap:maintainer: the author lilv gives hosts, who list plug-ins by it).
# The build fails when lilv does not load the bundle as written (cmake/lv2-bundle-check.sh). Every library in it finds the others through $ORIGIN. Installs to VL_LV2_INSTALL_DIR, and the bundle's files
# are listed in the global property VL_LV2_BUNDLE_FILES (relative to the install prefix) for the package check.
set(VL_LV2_INSTALL_DIR lib/lv2 CACHE STRING "Where cmake --install puts LV2 bundles, below the prefix")
# Bundles are for LV2 hosts, which load plain native libraries: none on Windows or in the sanitized build.
if(WIN32 OR VL_SANITIZE OR VL_FUZZ)
  set(VL_LV2_BUNDLES OFF)
else()
  set(VL_LV2_BUNDLES ON)
  find_program(VL_PATCHELF patchelf REQUIRED)
  find_program(VL_LV2INFO lv2info REQUIRED)
endif()

set(VL_LV2_BUNDLE_CHECK ${CMAKE_CURRENT_LIST_DIR}/lv2-bundle-check.sh)

function(vl_add_lv2_bundle module)
  if(NOT VL_LV2_BUNDLES)
    return()
  endif()
  cmake_parse_arguments(B "TEST_ONLY" "PRESETS;MAKER" "" ${ARGN})
  set(name ${module})
  set(dir ${CMAKE_BINARY_DIR}/lv2/${name}.lv2)
  if(B_TEST_ONLY)
    set(dir ${CMAKE_BINARY_DIR}/lv2-test/${name}.lv2)
  endif()
  set(gdi libvlgdi_${name}_lv2.so)
  set(identity ${CMAKE_BINARY_DIR}/lv2-sources/${name}_identity.cpp)
  set(facts ${CMAKE_BINARY_DIR}/lv2-sources/${name}_facts.txt)
  set(checked ${CMAKE_BINARY_DIR}/lv2-sources/${name}_loads.stamp)
  get_target_property(module_prefix ${module} PREFIX)
  get_target_property(module_output ${module} OUTPUT_NAME)
  if(NOT module_output)
    set(module_output ${module})
  endif()
  if(module_prefix STREQUAL "module_prefix-NOTFOUND")
    set(module_prefix lib)
  endif()
  set(module_file ${module_prefix}${module_output}.so)

  set(preset_files)
  set(preset_dir ${CMAKE_BINARY_DIR}/lv2-sources/no-presets)
  if(B_PRESETS)
    set(preset_dir ${B_PRESETS})
    if(B_TEST_ONLY)
      # A test's folder is written at configure time, and its names may hold what CMake's check of a
      # configure-time glob cannot quote ('"').
      file(GLOB preset_files ${B_PRESETS}/*.shape)
    else()
      file(GLOB preset_files CONFIGURE_DEPENDS ${B_PRESETS}/*.shape)
    endif()
  endif()

  # The Turtle and the identity, from the module as built.
  add_custom_command(
    OUTPUT ${dir}/manifest.ttl ${dir}/${name}.ttl ${dir}/presets.ttl ${identity} ${facts}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${preset_dir}
    COMMAND vl_lv2_turtle $<TARGET_FILE:${module}> ${dir} ${identity} ${name} ${preset_dir} ${facts} ${B_MAKER}
    DEPENDS vl_lv2_turtle ${module} ${preset_files}
    COMMENT "Writing the Turtle of ${name}.lv2 from the module"
    VERBATIM)
  add_custom_command(
    OUTPUT ${checked}
    COMMAND bash ${VL_LV2_BUNDLE_CHECK} ${VL_LV2INFO} ${dir} ${facts} ${checked}
    DEPENDS ${dir}/manifest.ttl ${dir}/${name}.ttl ${dir}/presets.ttl ${facts} ${VL_LV2_BUNDLE_CHECK}
    COMMENT "Checking that lilv loads ${name}.lv2 as written"
    VERBATIM)
  # The module and the drawing layer, renamed and bound to each other through $ORIGIN.
  add_custom_command(
    OUTPUT ${dir}/${module_file} ${dir}/${gdi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vlgdi> ${dir}/${gdi}
    COMMAND ${VL_PATCHELF} --set-soname ${gdi} --set-rpath $ORIGIN ${dir}/${gdi}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${module}> ${dir}/${module_file}
    COMMAND ${VL_PATCHELF} --replace-needed $<TARGET_FILE_NAME:vlgdi> ${gdi} --set-rpath $ORIGIN
            ${dir}/${module_file}
    DEPENDS ${module} vlgdi
    COMMENT "Copying ${module_file} and the drawing layer into ${name}.lv2"
    VERBATIM)
  add_custom_target(${name}_lv2_files DEPENDS ${dir}/manifest.ttl ${checked} ${dir}/${module_file} ${dir}/${gdi})

  add_library(${name}_lv2_dsp MODULE ${identity})
  target_link_libraries(${name}_lv2_dsp PRIVATE vl_lv2_dsp_entry)
  add_library(${name}_lv2_ui MODULE ${identity})
  target_link_libraries(${name}_lv2_ui PRIVATE vl_lv2_ui_entry)
  foreach(part dsp ui)
    set(target ${name}_lv2_${part})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name}_${part} LIBRARY_OUTPUT_DIRECTORY ${dir})
    # Only what each library calls: the plug-in does not need the drawing layer.
    target_link_options(${target} PRIVATE -Wl,--as-needed -Wl,--no-undefined)
    add_dependencies(${target} ${name}_lv2_files)
  endforeach()
  add_custom_command(TARGET ${name}_lv2_dsp POST_BUILD
                     COMMAND ${VL_PATCHELF} --set-rpath $ORIGIN $<TARGET_FILE:${name}_lv2_dsp> VERBATIM)
  add_custom_command(TARGET ${name}_lv2_ui POST_BUILD
                     COMMAND ${VL_PATCHELF} --replace-needed $<TARGET_FILE_NAME:vlgdi> ${gdi} --set-rpath $ORIGIN
                             $<TARGET_FILE:${name}_lv2_ui>
                     VERBATIM)
  add_custom_target(${name}_lv2 ALL DEPENDS ${name}_lv2_dsp ${name}_lv2_ui ${name}_lv2_files)

  if(B_TEST_ONLY)
    return()
  endif()
  install(DIRECTORY ${dir} DESTINATION ${VL_LV2_INSTALL_DIR} USE_SOURCE_PERMISSIONS)
  set(files manifest.ttl ${name}.ttl presets.ttl ${name}_dsp.so ${name}_ui.so ${module_file} ${gdi})
  list(TRANSFORM files PREPEND ${VL_LV2_INSTALL_DIR}/${name}.lv2/)
  set_property(GLOBAL APPEND PROPERTY VL_LV2_BUNDLE_FILES ${files})
endfunction()
