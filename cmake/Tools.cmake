# Command-line programs: thin layers over the plug-in's code.
list(TRANSFORM ODACHRON_RENDER_TOOL_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE render_sources)
add_executable(odachron-render ${render_sources})
odachron_link_plugin(odachron-render)
target_include_directories(odachron-render PRIVATE "${CMAKE_SOURCE_DIR}/tools/render")

# The golden renders: the exact hashes are kept per build, named by compiler, build type and
# instrumentation (tools/golden/GoldenFixtures.h).
list(TRANSFORM ODACHRON_GOLDEN_TOOL_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE golden_sources)
add_executable(odachron-golden ${golden_sources})
odachron_link_plugin(odachron-golden)
string(REGEX MATCH "^[0-9]+" golden_compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
set(golden_build "${CMAKE_CXX_COMPILER_ID}-${golden_compiler_major}-${CMAKE_BUILD_TYPE}")
if(ODACHRON_SANITIZE)
    string(APPEND golden_build "-sanitized")
endif()
if(ODACHRON_BUILD_FUZZERS)
    string(APPEND golden_build "-fuzzable")
endif()
target_compile_definitions(odachron-golden PRIVATE
    ODACHRON_GOLDEN_BUILD="${golden_build}"
    ODACHRON_GOLDEN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/golden")
