# The straightforward one-sample-at-a-time voice rendering, kept as the reference the engine's
# block kernels are tested and measured against. Linked by the tests and the benchmarks only,
# never by the plug-in.
file(GLOB ODACHRON_REFERENCE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/reference/*.cpp")
add_library(odachron_reference STATIC ${ODACHRON_REFERENCE_SOURCES})
odachron_link_core(odachron_reference)
target_compile_options(odachron_reference PRIVATE -ffp-contract=off)
