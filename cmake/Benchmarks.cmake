# Speed figures, measured with Google Benchmark; not part of the test run.
find_package(benchmark REQUIRED)
file(GLOB ODACHRON_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
if(ODACHRON_BENCH_SOURCES)
    add_executable(odachron_bench ${ODACHRON_BENCH_SOURCES})
    odachron_link_core(odachron_bench)
    target_link_libraries(odachron_bench PRIVATE odachron_reference benchmark::benchmark)
endif()
