# What `cmake --install` puts in place and what `cpack` packs, one flat folder either way:
#   win32:  waveshaper-VERSION-win32.zip  waveshaper.dll, drive.dll, vlhost.exe, INSTALL.txt, presets/,
#           waveshaper.vst3/ and drive.vst3/ (their x86 part, and their x86_64 part where the win64 build
#           beside this one, VL_WIN64_BUILD_DIR, holds it; the presets' .vstpreset files where the native
#           build, VL_NATIVE_BUILD_DIR, holds them)
#   native: waveshaper-VERSION-linux-ARCH.tar.gz  waveshaper.so, drive.so, libvlgdi.so, vlhost, INSTALL.txt,
#           presets/, lib/lv2/, lib/vst3/
# The debug files of the libraries stay in the build folder: they resolve crash addresses that users report and
# are not for them to install. Each package's install words are for its own system; the Windows package's
# text files have Windows line ends (CR LF), which every Windows editor shows as lines.
if(WIN32)
  set(VL_TEXT_NEWLINES CRLF)
  set(VL_INSTALL_WORDS INSTALL-win32.txt.in)
else()
  set(VL_TEXT_NEWLINES UNIX)
  set(VL_INSTALL_WORDS INSTALL-linux.txt.in)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/release/${VL_INSTALL_WORDS} ${PROJECT_BINARY_DIR}/INSTALL.txt @ONLY
               NEWLINE_STYLE ${VL_TEXT_NEWLINES})
install(FILES ${PROJECT_BINARY_DIR}/INSTALL.txt DESTINATION .)

if(WIN32)
  # The stripped DLLs exactly as built, and vlhost.exe to check, hear and list what they do: the import
  # libraries and the test programs stay behind.
  install(PROGRAMS $<TARGET_FILE:waveshaper> $<TARGET_FILE:drive> $<TARGET_FILE:vlhost> DESTINATION .)
  set(VL_PACKAGE_SYSTEM win32)
  # The VST 3 bundles are one folder for both Windows systems: the 64-bit part joins the 32-bit one
  # (vl_add_vst3_bundle installs that) when the win64 build has made it.
  set(VL_WIN64_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/win64 CACHE PATH
      "The win64 build whose part of the VST 3 bundles the Windows package joins, where it is built")
  # The preset files are the same on every system; the native build writes them (it runs the plug-in).
  set(VL_NATIVE_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/native CACHE PATH
      "The native build whose VST 3 preset files the Windows package carries, where it is built")
  get_property(bundles GLOBAL PROPERTY VL_VST3_BUNDLE_DIRS)
  foreach(bundle ${bundles})
    get_filename_component(name ${bundle} NAME)
    install(DIRECTORY ${VL_WIN64_BUILD_DIR}/vst3/${name}/Contents/x86_64-win DESTINATION ${name}/Contents
            USE_SOURCE_PERMISSIONS OPTIONAL)
    install(DIRECTORY ${VL_NATIVE_BUILD_DIR}/vst3/${name}/Contents/Resources/presets/
            DESTINATION ${name}/Contents/Resources/presets OPTIONAL FILES_MATCHING PATTERN "*.vstpreset")
  endforeach()
  set(CPACK_GENERATOR ZIP)
else()
  # vlhost and the module find the drawing layer beside them.
  set(CMAKE_INSTALL_RPATH "$ORIGIN")
  set_target_properties(waveshaper drive vlgdi vlhost PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS waveshaper drive vlgdi vlhost LIBRARY DESTINATION . RUNTIME DESTINATION .)
  set(VL_PACKAGE_SYSTEM linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
endif()

# Named shape texts ship beside the library, with the package's line ends (@ONLY: the texts hold no @NAME@).
file(GLOB VL_PRESET_TEXTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/presets/*)
foreach(text ${VL_PRESET_TEXTS})
  get_filename_component(name ${text} NAME)
  configure_file(${text} ${PROJECT_BINARY_DIR}/packed-presets/${name} @ONLY NEWLINE_STYLE ${VL_TEXT_NEWLINES})
  install(FILES ${PROJECT_BINARY_DIR}/packed-presets/${name} DESTINATION presets)
endforeach()

set(CPACK_PACKAGE_NAME waveshaper)
set(CPACK_PACKAGE_VENDOR "Waveshaper")
set(VL_PACKAGE_FILE_NAME waveshaper-${PROJECT_VERSION}-${VL_PACKAGE_SYSTEM})
set(CPACK_PACKAGE_FILE_NAME ${VL_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
