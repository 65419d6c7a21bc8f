# vl_include_root(TARGET NAME): TARGET's headers are included as "NAME/File.h", and through this root nothing
# else of the source tree is visible. The root is a folder in the build tree holding one link, NAME, to the
# folder of the CMakeLists.txt that calls this; a target that does not link TARGET cannot include its headers,
# so the build, not only the convention, keeps each library to what it links.
function(vl_include_root target name)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
