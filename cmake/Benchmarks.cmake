# Speed figures, measured with Google Benchmark; not part of the test run.
find_package(benchmark REQUIRED)
list(TRANSFORM ODACHRON_BENCHMARK_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE bench_sources)
add_executable(odachron_bench ${bench_sources})
odachron_link_plugin(odachron_bench)
target_link_libraries(odachron_bench PRIVATE odachron_reference benchmark::benchmark)
