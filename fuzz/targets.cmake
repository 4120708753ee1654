# One libFuzzer program per input format (fuzz/README.md); only these get libFuzzer's
# main. Included by fuzz/fuzz.cmake at the end of the main CMakeLists.txt.
set(QUIETUS_FUZZ_TARGETS script stage level_list data_assets prefs layout skeleton roster)
add_custom_target(fuzz_all)
foreach(target ${QUIETUS_FUZZ_TARGETS})
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp)
  target_include_directories(fuzz_${target} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(fuzz_${target} PRIVATE quietus_app)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${target} PRIVATE
    QUIETUS_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  add_dependencies(fuzz_all fuzz_${target})
endforeach()
