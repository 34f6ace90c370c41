# The straightforward one-sample-at-a-time voice rendering, kept as the reference the engine's
# block kernels are tested and measured against. Linked by the tests and the benchmarks only,
# never by the plug-in. Compiled like the core; the programs that link it bring the core itself.
list(TRANSFORM ODACHRON_REFERENCE_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE reference_sources)
add_library(odachron_reference STATIC ${reference_sources})
target_include_directories(odachron_reference PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(odachron_reference
    PRIVATE
        odachron_core_juce_headers
        juce::juce_recommended_config_flags)
target_compile_options(odachron_reference PRIVATE -Wno-dangling-pointer -ffp-contract=off)
