# Helpers shared by the folders' CMakeLists.
include(GoogleTest)

# A library that must not see Qt: it links only other Qt-free libraries.
function(orvo_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# A library of windows: Qt with moc and the shared precompiled headers.
function(orvo_qt_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
  target_precompile_headers(${name} REUSE_FROM orvo_qtpch)
endfunction()

# A GoogleTest executable registered with CTest, one CTest entry per test.
# Tests find their fixtures under ORVO_TEST_DATA.
function(orvo_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The test code itself needs no heavy optimisation (the code under test is
  # built with the libraries); -O1 keeps the build short and the results equal.
  target_compile_options(${name} PRIVATE -O1)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_precompile_headers(${name} REUSE_FROM orvo_qtpch)
    target_link_libraries(${name} PRIVATE Qt6::Widgets orvo_qtest_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE ORVO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
