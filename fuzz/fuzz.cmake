# The fuzz build: the repository's project configured with clang, with this file as its
# project include, so the main CMakeLists.txt needs no line of its own for it:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_PROJECT_INCLUDE=fuzz/fuzz.cmake
# (scripts/fuzz does this). Every library is built with clang's coverage hooks and the
# address and undefined-behaviour sanitizers; fuzz/targets.cmake, included once the main
# file has defined the libraries, makes one libFuzzer program per input format.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzz build needs clang (CC=clang CXX=clang++)")
endif()

set(QUIETUS_BENCH OFF CACHE BOOL "no benchmarks in the fuzz build" FORCE)

# Any undefined behaviour stops the run like a crash. The "function" check is left out:
# with coverage hooks, clang 14 cannot emit coroutines under it ("Cannot represent a
# difference across sections").
set(QUIETUS_FUZZ_SANITIZERS
  -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all)
add_compile_options(-fsanitize=fuzzer-no-link ${QUIETUS_FUZZ_SANITIZERS} -fno-omit-frame-pointer)
add_link_options(${QUIETUS_FUZZ_SANITIZERS})

# A deferred call reads its variables when it runs, so the folder is kept in one.
set(QUIETUS_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${QUIETUS_FUZZ_DIR}/targets.cmake)
