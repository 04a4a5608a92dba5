# Shared build settings for every target of the project.

add_library(quorvane_options INTERFACE)
target_compile_options(quorvane_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports -Wrestrict inside libstdc++'s own std::string code at -O3 (a known false positive
# of that release); it says nothing about our code.
target_compile_options(quorvane_options INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(QUORVANE_WERROR)
  target_compile_options(quorvane_options INTERFACE -Werror)
endif()

if(QUORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORVANE_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every immediate subfolder of DIR that has a CMakeLists.txt, in name order, but those named
# after EXCEPT (added elsewhere already).
function(quorvane_add_each_subdirectory dir)
  cmake_parse_arguments(Q "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt AND NOT child IN_LIST Q_EXCEPT)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# quorvane_library(NAME <target> SOURCES ... [DEPS ...] [PARTS ...]) — a static library of the layer
# whose folder it is defined in. It exports that layer's include root, or with PARTS a root that
# shows only those paths of the layer (quorvane_join_layer); DEPS bring theirs.
function(quorvane_library)
  cmake_parse_arguments(Q "" "NAME" "SOURCES;DEPS;PARTS" ${ARGN})
  add_library(${Q_NAME} STATIC ${Q_SOURCES})
  quorvane_join_layer(${Q_NAME} PARTS ${Q_PARTS})
  target_link_libraries(${Q_NAME} PUBLIC ${Q_DEPS} PRIVATE quorvane_options)
endfunction()

# quorvane_test(NAME <target> SOURCES ... [DEPS ...] [ENVIRONMENT VAR=value ...]) — one GoogleTest binary
# registered with CTest, its tests run with the given environment.
function(quorvane_test)
  cmake_parse_arguments(Q "" "NAME" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${Q_NAME} ${Q_SOURCES})
  target_include_directories(${Q_NAME} PRIVATE ${QUORVANE_SUPPORT_ROOT})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS} GTest::gmock GTest::gtest_main quorvane_options)
  list(JOIN Q_ENVIRONMENT ";" environment)
  gtest_discover_tests(${Q_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;${environment}")
endfunction()

# quorvane_bench(NAME <target> SOURCES ... [DEPS ...]) — one Google Benchmark binary.
function(quorvane_bench)
  cmake_parse_arguments(Q "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${Q_NAME} ${Q_SOURCES})
  target_include_directories(${Q_NAME} PRIVATE ${QUORVANE_SUPPORT_ROOT})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main quorvane_options)
endfunction()

# quorvane_fuzz(NAME <target> SOURCES ... [DEPS ...] [SECONDS n]) — one libFuzzer target, built by
# the `fuzzers` target and run briefly by CTest under the label "fuzz".
if(QUORVANE_FUZZ)
  add_custom_target(fuzzers)
endif()
function(quorvane_fuzz)
  cmake_parse_arguments(Q "" "NAME;SECONDS" "SOURCES;DEPS" ${ARGN})
  if(NOT Q_SECONDS)
    set(Q_SECONDS 20)
  endif()
  add_executable(${Q_NAME} ${Q_SOURCES})
  target_link_libraries(${Q_NAME} PRIVATE ${Q_DEPS} quorvane_options)
  target_link_options(${Q_NAME} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${Q_NAME})
  add_test(NAME fuzz.${Q_NAME} COMMAND ${Q_NAME} -max_total_time=${Q_SECONDS} -print_final_stats=1)
  set_tests_properties(fuzz.${Q_NAME} PROPERTIES LABELS fuzz)
endfunction()
