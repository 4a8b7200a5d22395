# Helpers shared by every area's CMakeLists.txt.

# Adds every direct sub-folder of DIR that has a CMakeLists.txt.
function(klipora_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# klipora_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A Qt Test executable registered with CTest, run headless.
function(klipora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KLIPORA_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()

# Sanitized runs (scripts/test --sanitize) of tests that meet leaks outside the project: their allocations are
# unwound fully, slower but deep enough to reach the suppressed frames of tests/sanitize/leaks.supp.
function(klipora_sanitize_full_stacks name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
endfunction()

# Sanitized runs of a test on which the leak checker itself fails (not the test): no leak check for it alone.
function(klipora_sanitize_without_leak_check name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
endfunction()

# klipora_add_fuzzer(NAME SOURCES a.cpp LIBS lib1 lib2)
# A libFuzzer target fuzz_NAME (only with KLIPORA_FUZZ). Its seed corpus is fuzz/corpus/NAME/, its dictionary,
# when it has one, fuzz/dict/NAME.dict; scripts/fuzz finds both by the name.
function(klipora_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE fuzz_support ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(fuzzers fuzz_${name})
endfunction()
