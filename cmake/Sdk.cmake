# The kit as an installed package for modules built outside this tree. `cmake --install BUILD --prefix P` of
# the native and of the win32 build put, side by side in one prefix:
#   include/vl/                        the format headers
#   include/vlkit/{processor,editor,entry,text,gdi}/   the frameworks' headers (and the drawing layer's)
#   lib/vl/SYSTEM/                     libvl_frameworks.a, libvl_exports.a, SYSTEM being Linux-x86_64 or
#                                      Windows-i686
#   lib/cmake/vl/                      vlConfig.cmake (find_package(vl CONFIG)), its version file, one file of
#                                      imported targets per system (vl::format, vl::frameworks, vl::exports,
#                                      vl::gdi, vl::vlhost), vl_add_module_library and what it calls, and the
#                                      Windows toolchain file i686-w64-mingw32.cmake
#   vlhost, libvlgdi.so / vlhost.exe   the reference host and the drawing layer, where the package puts them
#   (native) the LV2 bridge's archives and Turtle writer in lib/vl/SYSTEM/, Lv2Bundle.cmake beside the config
# All of it is the install component "sdk"; the release package (cpack) holds the default component only.
if(VL_SANITIZE OR VL_FUZZ)
  return()
endif()
set(VL_SDK_SYSTEM ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(VL_SDK_PACKAGE_DIR lib/cmake/vl)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vl DESTINATION include COMPONENT sdk FILES_MATCHING PATTERN "*.h")
foreach(framework processor editor entry text)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${framework} DESTINATION include/vlkit COMPONENT sdk
          FILES_MATCHING PATTERN "*.h")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/gdi/WinGdi.h DESTINATION include/vlkit/gdi COMPONENT sdk)

# The exports as an archive of their own, which a module library takes in whole.
add_library(vl_exports_archive STATIC)
target_link_libraries(vl_exports_archive PRIVATE vl_exports)
install(FILES $<TARGET_FILE:vl_frameworks> DESTINATION lib/vl/${VL_SDK_SYSTEM} RENAME libvl_frameworks.a
        COMPONENT sdk)
install(FILES $<TARGET_FILE:vl_exports_archive> DESTINATION lib/vl/${VL_SDK_SYSTEM} RENAME libvl_exports.a
        COMPONENT sdk)
if(WIN32)
  install(PROGRAMS $<TARGET_FILE:vlhost> DESTINATION . COMPONENT sdk)
endif()

include(CMakePackageConfigHelpers)
# One version file for both systems: the 64-bit native and the 32-bit Windows build share it.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sdk/vlConfigVersion.cmake VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES
    ${PROJECT_SOURCE_DIR}/cmake/sdk/vlConfig.cmake
    ${PROJECT_BINARY_DIR}/sdk/vlConfigVersion.cmake
    ${PROJECT_BINARY_DIR}/sdk/vl-${VL_SDK_SYSTEM}.cmake
    ${PROJECT_SOURCE_DIR}/cmake/ModuleLibrary.cmake
    ${PROJECT_SOURCE_DIR}/cmake/ReleaseArtifact.cmake
    ${PROJECT_SOURCE_DIR}/cmake/VersionResource.cmake
    ${PROJECT_SOURCE_DIR}/cmake/toolchains/i686-w64-mingw32.cmake
    DESTINATION ${VL_SDK_PACKAGE_DIR} COMPONENT sdk)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/release/VersionInfo.rc.in DESTINATION ${VL_SDK_PACKAGE_DIR}/release
        COMPONENT sdk)

# The LV2 bridge, for a module's bundle (vl_add_module_library with LV2): the Turtle writer, the plug-in's and
# the UI's code as archives, the header a bundle's identity is written against, and vl_add_lv2_bundle.
set(VL_SDK_LV2 OFF)
if(VL_LV2_BUNDLES)
  set(VL_SDK_LV2 ON)
  set(lib lib/vl/${VL_SDK_SYSTEM})
  foreach(part dsp ui)
    add_library(vl_lv2_${part}_entry_archive STATIC)
    target_link_libraries(vl_lv2_${part}_entry_archive PRIVATE vl_lv2_${part}_entry)
    install(FILES $<TARGET_FILE:vl_lv2_${part}_entry_archive> DESTINATION ${lib}
            RENAME libvl_lv2_${part}_entry.a COMPONENT sdk)
  endforeach()
  foreach(archive vl_lv2_dsp vl_lv2_ui vl_lv2_common vl_bridge_core vlhost_core vlhost_base)
    install(FILES $<TARGET_FILE:${archive}> DESTINATION ${lib} RENAME lib${archive}.a COMPONENT sdk)
  endforeach()
  # The writer finds the drawing layer at the prefix's top, beside vlhost.
  set_target_properties(vl_lv2_turtle PROPERTIES INSTALL_RPATH "$ORIGIN/../../..")
  install(TARGETS vl_lv2_turtle RUNTIME DESTINATION ${lib} COMPONENT sdk)
  install(FILES ${PROJECT_SOURCE_DIR}/bridge/lv2/common/BundleIdentity.h DESTINATION include/vlkit/lv2/common
          COMPONENT sdk)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/Lv2Bundle.cmake DESTINATION ${VL_SDK_PACKAGE_DIR} COMPONENT sdk)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/cmake/lv2-bundle-check.sh DESTINATION ${VL_SDK_PACKAGE_DIR} COMPONENT sdk)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/sdk/vlTargets.cmake.in
               ${PROJECT_BINARY_DIR}/sdk/vl-${VL_SDK_SYSTEM}.cmake @ONLY)
