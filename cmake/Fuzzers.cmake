# One libFuzzer program per reader of outside files, all calling the entry points in
# tests/fuzz/FuzzTargets.cpp, which the replay test (odachron_fuzz_tests) calls too.
if(NOT ODACHRON_BUILD_FUZZERS)
    return()
endif()

foreach(name IN ITEMS state-blob preset-file default-notes midi-file)
    string(REPLACE "-" "_" target_suffix "${name}")
    set(target odachron_fuzz_${target_suffix})
    add_executable(${target}
        "${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzTargets.cpp"
        "${CMAKE_SOURCE_DIR}/tests/fuzz/libfuzzer/FuzzerMain.cpp")
    odachron_link_plugin(${target})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(${target} PRIVATE ODACHRON_FUZZ_TARGET="${name}")
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endforeach()
