# Test programs that open real X windows: the window harness under tests/editor/harness (X
# display preparation, the bounded message loop, windows, mouse input) with its own main. Run
# them under an X server (xvfb-run). Windows on one screen get in each other's way, so every
# test of such a program holds the ctest lock "x-display".
find_package(X11 REQUIRED)

set(ODACHRON_WINDOW_HARNESS_FILES
    editor/harness/Find.h
    editor/harness/GuiTestMain.cpp
    editor/harness/MessageLoop.h
    editor/harness/MessageLoop.cpp
    editor/harness/Mouse.h
    editor/harness/Mouse.cpp
    editor/harness/TestWindow.h
    editor/harness/TestWindow.cpp
    editor/harness/ThreadWakeUps.h
    editor/harness/ThreadWakeUps.cpp
    editor/harness/WindowTest.h
    editor/harness/XDisplay.h
    editor/harness/XDisplay.cpp)
list(TRANSFORM ODACHRON_WINDOW_HARNESS_FILES PREPEND "${CMAKE_SOURCE_DIR}/tests/" OUTPUT_VARIABLE ODACHRON_WINDOW_HARNESS_SOURCES)
list(TRANSFORM ODACHRON_WINDOW_HARNESS_FILES PREPEND "tests/" OUTPUT_VARIABLE harness_files)
list(APPEND ODACHRON_TEST_SOURCES_editor ${harness_files})

# The support of window programs that link the plug-in's shared code: the harness in place of
# tests/support/TestMain.cpp, and the allocation counter as in the other programs.
add_library(odachron_window_test_support STATIC
    "${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp"
    ${ODACHRON_WINDOW_HARNESS_SOURCES})
odachron_link_plugin(odachron_window_test_support)
target_link_libraries(odachron_window_test_support PUBLIC X11::X11 GTest::gtest)
target_include_directories(odachron_window_test_support PUBLIC
    "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/tests/editor")

# For a program that compiles its own JUCE (the host tests): the harness compiled into it.
function(odachron_use_window_harness target)
    target_sources(${target} PRIVATE ${ODACHRON_WINDOW_HARNESS_SOURCES})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/editor")
    target_link_libraries(${target} PRIVATE X11::X11)
endfunction()
