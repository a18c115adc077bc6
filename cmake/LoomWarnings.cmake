# Warnings for every target of the project; third-party headers come in as SYSTEM so they stay quiet.
add_library(loom_warnings INTERFACE)
target_compile_options(loom_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(LOOM_WERROR)
  target_compile_options(loom_warnings INTERFACE -Werror)
endif()
if(LOOM_SANITIZE)
  target_compile_options(loom_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(loom_warnings INTERFACE -fsanitize=address,undefined)
endif()
# Fuzzing: every target gets libFuzzer's coverage instrumentation; the fuzz targets link its driver.
if(LOOM_FUZZ)
  target_compile_options(loom_warnings INTERFACE -fsanitize=fuzzer-no-link)
endif()

# loom_add_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(loom_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main loom_warnings)
  # The suites' shared support is included by its path in the repository (tests/common/...).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Loading the plug-in runs its update check: tests point it at a closed loopback port, so nothing leaves
  # the machine (a test that serves the page sets its own address).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "LOOM_SOURCE_DIR=${PROJECT_SOURCE_DIR};LOOM_BUILD_DIR=${CMAKE_BINARY_DIR};LOOM_UPDATE_URL=http://127.0.0.1:9/")
endfunction()

# loom_add_bench(name SOURCES ... LIBS ...): a Google Benchmark executable, run by `make bench`.
function(loom_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main loom_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
