# VST 3 bundles of module libraries of this format.
#
#   vl_add_vst3_bundle(MODULE_TARGET [PRESETS FOLDER])
#
# makes this build's part of vst3/NAME.vst3/ in the build folder, NAME being the module target's name:
#   Contents/ARCH/NAME.so or NAME.vst3   the plug-in (bridge/vst3) with the module's file name compiled in
#                                        (natively bound to the drawing layer in module/ through $ORIGIN)
#   Contents/ARCH/module/<module file>   the module library as built (natively with the drawing layer beside
#                                        it, under a name of this bundle's own, bound through $ORIGIN)
#   Contents/Resources/presets/*.shape   FOLDER's presets for the module's first text pin, the plug-in's
#                                        program list (none without PRESETS)
#   Contents/Resources/presets/*.vstpreset  the same presets as the format's preset files, the plug-in's state
#                                        as it saves it (native builds)
#   Contents/Resources/moduleinfo.json   the plug-in's description as the SDK writes it (native builds, which
#                                        can load the plug-in they make)
#   COPYING                              the GNU GPL v3, under which the bundle is distributed
# ARCH is x86_64-linux natively, x86_64-win in the win64 preset and x86-win in the win32 preset; the package
# joins the parts of the three builds into one bundle. The bundle's top folder is listed in the global
# property VL_VST3_BUNDLE_DIRS. Installs to VL_VST3_INSTALL_DIR natively and to the top of the prefix on
# Windows (the package's folder, which joins the other Windows build's part, cmake/Packaging.cmake); the
# part's files, relative to the prefix, are listed in the global property VL_VST3_BUNDLE_FILES for the package
# check. Does nothing where VL_VST3_BUNDLES is off (no bridge). Self-contained: it needs only the module
# target and the bridge's libraries.
# Not in the sanitized builds: hosts load plain libraries.
if(VL_VST3 AND NOT VL_SANITIZE AND NOT VL_FUZZ)
  set(VL_VST3_BUNDLES ON)
else()
  set(VL_VST3_BUNDLES OFF)
endif()
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VL_VST3_ARCH x86_64-win)
elseif(WIN32)
  set(VL_VST3_ARCH x86-win)
else()
  set(VL_VST3_ARCH x86_64-linux)
endif()
set(VL_VST3_INSTALL_DIR lib/vst3 CACHE STRING "Where cmake --install puts VST 3 bundles, below the prefix")

function(vl_add_vst3_bundle module)
  if(NOT VL_VST3_BUNDLES)
    return()
  endif()
  cmake_parse_arguments(B "" "PRESETS" "" ${ARGN})
  set(name ${module})
  set(bundle ${CMAKE_BINARY_DIR}/vst3/${name}.vst3)
  set(dir ${bundle}/Contents/${VL_VST3_ARCH})
  # A module library has no prefix (vl_add_module_library); its name is known at configure time.
  get_target_property(module_output ${module} OUTPUT_NAME)
  if(NOT module_output)
    set(module_output ${module})
  endif()
  set(module_file ${module_output}${CMAKE_SHARED_LIBRARY_SUFFIX})
  set(identity ${CMAKE_BINARY_DIR}/vst3-sources/${name}_identity.cpp)
  file(GENERATE OUTPUT ${identity} CONTENT
       "// The module library this bundle's plug-in loads from its \"module\" folder.\nnamespace vl::vst3 {\nextern const char* const bundleModuleFile;\nconst char* const bundleModuleFile = \"${module_file}\";\n} // namespace vl::vst3\n")

  set(copies COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/module
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/third_party/vst3sdk/COPYING ${bundle}/COPYING
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${module}> ${dir}/module/${module_file})
  set(outputs ${bundle}/COPYING ${dir}/module/${module_file})
  set(depends ${module})
  if(B_PRESETS)
    file(GLOB presets CONFIGURE_DEPENDS ${B_PRESETS}/*.shape)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources/presets
         COMMAND ${CMAKE_COMMAND} -E copy ${presets} ${bundle}/Contents/Resources/presets/)
    foreach(preset ${presets})
      get_filename_component(file ${preset} NAME)
      list(APPEND outputs ${bundle}/Contents/Resources/presets/${file})
    endforeach()
    list(APPEND depends ${presets})
  endif()
  if(NOT WIN32)
    find_program(VL_PATCHELF patchelf REQUIRED)
    set(gdi libvlgdi_${name}_vst3.so)
    list(APPEND copies
         COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vlgdi> ${dir}/module/${gdi}
         COMMAND ${VL_PATCHELF} --set-soname ${gdi} --set-rpath $ORIGIN ${dir}/module/${gdi}
         COMMAND ${VL_PATCHELF} --replace-needed $<TARGET_FILE_NAME:vlgdi> ${gdi} --set-rpath $ORIGIN
                 ${dir}/module/${module_file})
    list(APPEND outputs ${dir}/module/${gdi})
    list(APPEND depends vlgdi)
  endif()
  add_custom_command(OUTPUT ${outputs} ${copies} DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/third_party/vst3sdk/COPYING
                     COMMENT "Copying the module ${name} into ${name}.vst3" VERBATIM)
  add_custom_target(${name}_vst3_files DEPENDS ${outputs})

  add_library(${name}_vst3 MODULE ${identity})
  target_link_libraries(${name}_vst3 PRIVATE vl_vst3_entry vst3_sdk_entry)
  set_target_properties(${name}_vst3 PROPERTIES PREFIX "" OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY ${dir})
  if(WIN32)
    set_target_properties(${name}_vst3 PROPERTIES SUFFIX ".vst3")
    # Static runtime; the exports undecorated (32-bit stdcall would export GetPluginFactory@0).
    target_link_options(${name}_vst3 PRIVATE -static -Wl,--kill-at)
  else()
    target_link_options(${name}_vst3 PRIVATE -Wl,--as-needed -Wl,--no-undefined)
    # The panel paints through the bundle's own copy of the drawing layer, the one its module uses.
    add_custom_command(TARGET ${name}_vst3 POST_BUILD
                       COMMAND ${VL_PATCHELF} --replace-needed $<TARGET_FILE_NAME:vlgdi> ${gdi} --set-rpath $ORIGIN/module
                               $<TARGET_FILE:${name}_vst3>
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources
                       COMMAND vl_vst3_moduleinfo ${bundle} ${bundle}/Contents/Resources/moduleinfo.json
                       VERBATIM)
    add_dependencies(${name}_vst3 vl_vst3_moduleinfo)
    if(B_PRESETS)
      add_custom_command(TARGET ${name}_vst3 POST_BUILD COMMAND vl_vst3_presetfile ${bundle} VERBATIM)
      add_dependencies(${name}_vst3 vl_vst3_presetfile)
    endif()
  endif()
  # Shipped stripped, as the module is.
  target_link_options(${name}_vst3 PRIVATE $<$<CONFIG:Release>:-s>)
  add_dependencies(${name}_vst3 ${name}_vst3_files)
  set_property(GLOBAL APPEND PROPERTY VL_VST3_BUNDLE_DIRS ${bundle})

  if(WIN32)
    set(destination .)
    set(plugin ${dir}/${name}.vst3)
  else()
    set(destination ${VL_VST3_INSTALL_DIR})
    set(plugin ${dir}/${name}.so ${bundle}/Contents/Resources/moduleinfo.json)
    foreach(preset ${presets})
      get_filename_component(file ${preset} NAME_WE)
      list(APPEND plugin ${bundle}/Contents/Resources/presets/${file}.vstpreset)
    endforeach()
  endif()
  install(DIRECTORY ${bundle} DESTINATION ${destination} USE_SOURCE_PERMISSIONS)
  set(files)
  foreach(file ${outputs} ${plugin})
    file(RELATIVE_PATH file ${CMAKE_BINARY_DIR}/vst3 ${file})
    if(destination STREQUAL .)
      list(APPEND files ${file})
    else()
      list(APPEND files ${destination}/${file})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VL_VST3_BUNDLE_FILES ${files})
endfunction()
