# Builds that give the same bytes wherever they run: no build folder and no clock in any artifact.
#
# The compiler writes paths into debug information and into __FILE__: source files are named from the
# source root (src/entry/Exports.cpp) and the build folder, the compiler's working folder, becomes ".", so
# addr2line prints ./src/entry/Exports.cpp:LINE. The build folder is mapped after the source folder because
# GCC applies the last matching map, and the build folder usually lies inside the source folder.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
# __DATE__ and __TIME__ would put the clock into the bytes: say so wherever they appear.
add_compile_options(-Wdate-time)
if(WIN32)
  # The PE header and the export directory carry a link time unless told not to.
  add_link_options(-Wl,--no-insert-timestamp)
endif()
