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

configure_file(${PROJECT_SOURCE_DIR}/cmake/sdk/vlTargets.cmake.in
               ${PROJECT_BINARY_DIR}/sdk/vl-${VL_SDK_SYSTEM}.cmake @ONLY)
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
