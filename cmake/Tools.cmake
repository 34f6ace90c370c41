# Command-line programs: thin layers over the plug-in's code.
list(TRANSFORM ODACHRON_RENDER_TOOL_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE render_sources)
add_executable(odachron-render ${render_sources})
odachron_link_plugin(odachron-render)
target_include_directories(odachron-render PRIVATE "${CMAKE_SOURCE_DIR}/tools/render")
