# Helpers shared by the folders' CMakeLists: one per kind of target, so that a
# folder's CMakeLists is its file lists and one call per target. Every helper
# builds its target in unity batches with precompiled headers.
#   orvo_core_library(name <sources> [LIBS <public>] [PRIVATE_LIBS <private>])
#   orvo_qt_library(name <sources> [LIBS <public>] [PRIVATE_LIBS <private>])
#   orvo_test(name [QT] SOURCES <sources> LIBS <libs>)
#   orvo_test_library(name [QT] SOURCES <sources> LIBS <libs>)
#   orvo_demo(name [QT] SOURCES <sources> LIBS <libs>)
#   orvo_bench(name [QT] SOURCES <sources> LIBS <libs>)
include(GoogleTest)

# Unity builds: each target compiles its sources in batches of this many files,
# which parses the shared headers once per batch. Off to check that every file
# compiles on its own. File-scope names (helpers in anonymous namespaces,
# using-directives) are then shared by the files of a batch: a test file whose
# names meet another's keeps its code in a namespace named after the file.
option(ORVO_UNITY_BUILD "Compile each target in unity batches" ON)
set(ORVO_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")

# Test code needs no heavy optimisation (the code under test is built with the
# libraries); this level keeps the build short and the suite fast.
set(ORVO_TEST_OPTIMIZE -O1 CACHE STRING "Optimisation of the test code")

function(orvo_unity_batches name)
  if(ORVO_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_BATCH_SIZE})
    # A batch includes its files, so GCC takes a test fixture in an anonymous
    # namespace for one declared in a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# The precompiled headers the targets reuse: the Qt headers for the libraries
# and programs, GoogleTest (with Qt for window tests) for the
# tests. A header is reused only by targets compiled with the same options.
function(orvo_precompiled_headers)
  add_library(orvo_qtpch STATIC ${CMAKE_SOURCE_DIR}/cmake/qtpch.cpp)
  target_link_libraries(orvo_qtpch PUBLIC Qt6::Widgets)
  target_precompile_headers(orvo_qtpch PRIVATE
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

  set(std_headers <algorithm> <cmath> <functional> <map> <memory> <optional>
    <set> <sstream> <string> <string_view> <utility> <vector>)
  set(test_headers <gtest/gtest.h> <gmock/gmock.h>)

  add_library(orvo_testpch STATIC ${CMAKE_SOURCE_DIR}/cmake/qtpch.cpp)
  target_compile_options(orvo_testpch PRIVATE ${ORVO_TEST_OPTIMIZE})
  target_link_libraries(orvo_testpch PUBLIC GTest::gtest GTest::gmock)
  target_precompile_headers(orvo_testpch PRIVATE ${std_headers} ${test_headers})

  add_library(orvo_qttestpch STATIC ${CMAKE_SOURCE_DIR}/cmake/qtpch.cpp)
  target_compile_options(orvo_qttestpch PRIVATE ${ORVO_TEST_OPTIMIZE})
  target_link_libraries(orvo_qttestpch PUBLIC Qt6::Widgets GTest::gtest GTest::gmock)
  # Not QtTest: its macros name the test's own folders, which differ by target.
  target_precompile_headers(orvo_qttestpch PRIVATE ${std_headers}
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> ${test_headers})
endfunction()

# Sources, public and private libraries of a library call.
macro(orvo_library_arguments)
  cmake_parse_arguments(L "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
endmacro()

# A library that must not see Qt: it links only other Qt-free libraries.
function(orvo_core_library name)
  orvo_library_arguments(${ARGN})
  add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  orvo_unity_batches(${name})
endfunction()

# A library of windows: Qt with moc and rcc and the shared precompiled headers.
function(orvo_qt_library name)
  orvo_library_arguments(${ARGN})
  add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  target_precompile_headers(${name} REUSE_FROM orvo_qtpch)
  orvo_unity_batches(${name})
endfunction()

# What tests, their support libraries and the demos share: the tests' include
# folder and Qt with moc for window code. The fixtures' folder is found at run
# time (tests/common/testdata.h) through the file written here, so that no
# test object depends on where the source tree lies.
file(WRITE ${CMAKE_BINARY_DIR}/orvo-test-data.txt "${CMAKE_SOURCE_DIR}/tests/data\n")
function(orvo_test_code name qt)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(qt)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  orvo_unity_batches(${name})
endfunction()

# Test code at the tests' optimisation with the GoogleTest precompiled headers.
function(orvo_test_compile name qt)
  orvo_test_code(${name} ${qt})
  target_compile_options(${name} PRIVATE ${ORVO_TEST_OPTIMIZE})
  if(qt)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
    target_precompile_headers(${name} REUSE_FROM orvo_qttestpch)
  else()
    target_precompile_headers(${name} REUSE_FROM orvo_testpch)
  endif()
endfunction()

# A GoogleTest executable registered with CTest, one CTest entry per test.
function(orvo_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  orvo_test_compile(${name} ${T_QT})
  if(T_QT)
    target_link_libraries(${name} PRIVATE orvo_qtest_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVO_OFFLINE=1"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Code several test executables share, compiled like the tests.
function(orvo_test_library name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  orvo_test_compile(${name} ${T_QT})
endfunction()

# A program for a look at windows or results (not run by CTest), built like
# the program.
function(orvo_demo name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  orvo_test_code(${name} ${T_QT})
  if(T_QT)
    target_precompile_headers(${name} REUSE_FROM orvo_qtpch)
  endif()
endfunction()

# A Google Benchmark program (or with NO_BENCHMARK a plain timing program),
# built like a demo; not run by CTest.
function(orvo_bench name)
  cmake_parse_arguments(T "QT;NO_BENCHMARK" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_NO_BENCHMARK)
    list(APPEND T_LIBS benchmark::benchmark)
  endif()
  set(qt "")
  if(T_QT)
    set(qt QT)
  endif()
  orvo_demo(${name} ${qt} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
endfunction()
