# What `cmake --install` puts in place and what `cpack` packs, one flat folder either way:
#   win32:  waveshaper-VERSION-win32.zip  waveshaper.dll, drive.dll, INSTALL.txt, presets/
#   native: waveshaper-VERSION-linux-ARCH.tar.gz  waveshaper.so, drive.so, libvlgdi.so, vlhost, INSTALL.txt,
#           presets/
# The debug files of the libraries stay in the build folder: they resolve crash addresses that users report and
# are not for them to install.
configure_file(${PROJECT_SOURCE_DIR}/cmake/release/INSTALL.txt.in ${PROJECT_BINARY_DIR}/INSTALL.txt @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/INSTALL.txt DESTINATION .)

if(WIN32)
  # The stripped DLLs exactly as built: their import libraries and the test programs stay behind.
  install(PROGRAMS $<TARGET_FILE:waveshaper> $<TARGET_FILE:drive> DESTINATION .)
  set(VL_PACKAGE_SYSTEM win32)
  set(CPACK_GENERATOR ZIP)
else()
  # vlhost and the module find the drawing layer beside them.
  set(CMAKE_INSTALL_RPATH "$ORIGIN")
  set_target_properties(waveshaper drive vlgdi vlhost PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS waveshaper drive vlgdi vlhost LIBRARY DESTINATION . RUNTIME DESTINATION .)
  set(VL_PACKAGE_SYSTEM linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
endif()

# Named shape texts ship beside the library once the project has them.
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/presets)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/presets DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME waveshaper)
set(CPACK_PACKAGE_VENDOR "Waveshaper")
set(VL_PACKAGE_FILE_NAME waveshaper-${PROJECT_VERSION}-${VL_PACKAGE_SYSTEM})
set(CPACK_PACKAGE_FILE_NAME ${VL_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
