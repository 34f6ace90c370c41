# The editor's tests open real X windows: run them under an X server (xvfb-run). Windows on one
# screen get in each other's way, so every test that opens one holds the lock "x-display".
find_package(X11 REQUIRED)

set(ODACHRON_GUI_HARNESS_DIR "${CMAKE_SOURCE_DIR}/tests/editor")
file(GLOB ODACHRON_GUI_HARNESS_SOURCES CONFIGURE_DEPENDS "${ODACHRON_GUI_HARNESS_DIR}/harness/*.cpp")

# Compiles the window harness (with its own main) into a test program.
function(odachron_use_gui_harness target)
    target_sources(${target} PRIVATE ${ODACHRON_GUI_HARNESS_SOURCES})
    target_include_directories(${target} PRIVATE "${ODACHRON_GUI_HARNESS_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${target} PRIVATE X11::X11 GTest::gtest)
endfunction()

file(GLOB ODACHRON_EDITOR_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/editor/*.cpp")
add_executable(odachron_editor_tests ${ODACHRON_EDITOR_TEST_SOURCES})
odachron_link_core(odachron_editor_tests)
odachron_use_gui_harness(odachron_editor_tests)
gtest_discover_tests(odachron_editor_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS editor RESOURCE_LOCK x-display)
