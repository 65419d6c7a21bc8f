# GoogleTest for both targets: the system package natively, its source for the cross build.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
enable_testing()

# vl_add_test(NAME SOURCES ... LIBS ...): one test executable; each of its tests is one CTest test.
function(vl_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Test helpers are included from the tests root ("support/ModuleDriver.h"); the code under test brings its own
  # include folders with the libraries in LIBS.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(CMAKE_CROSSCOMPILING)
    # Under Wine one process per test would start Wine hundreds of times: run each executable once.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING)
  # Create the Wine prefix once, before the tests that share it start at the same time, and keep one Wine
  # server running for the whole run (see cmake/wine-server.sh for why).
  add_test(NAME wineprefix_setup COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-server.sh up ${CMAKE_BINARY_DIR}/wineprefix)
  set_tests_properties(wineprefix_setup PROPERTIES FIXTURES_SETUP wineprefix)
  add_test(NAME wineprefix_teardown COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-server.sh down ${CMAKE_BINARY_DIR}/wineprefix)
  set_tests_properties(wineprefix_teardown PROPERTIES FIXTURES_CLEANUP wineprefix)
endif()
