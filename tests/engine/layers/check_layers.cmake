# ctest engine_layers: every #include under src/engine against the floor table.
#   cmake -DSOURCE_DIR=<repository> -P tests/engine/layers/check_layers.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/engine_layers.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

engine_layer_table_errors(table_errors)
engine_layer_violations(${SOURCE_DIR}/src/engine include_errors)
set(errors ${table_errors} ${include_errors})
if(errors)
  list(LENGTH errors n)
  string(REPLACE ";" "\n" text "${errors}")
  message(FATAL_ERROR "${text}\n${n} include(s) break the engine floors of cmake/engine_layers.cmake")
endif()
list(LENGTH ENGINE_LAYERS n)
message(STATUS "engine includes follow the floors of ${n} folders")
