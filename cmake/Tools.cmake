# Command-line programs: thin layers over the library.
file(GLOB ODACHRON_RENDER_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/render/*.cpp")
add_executable(odachron-render ${ODACHRON_RENDER_SOURCES})
odachron_link_core(odachron-render)
target_include_directories(odachron-render PRIVATE "${CMAKE_SOURCE_DIR}/tools/render")
