# The editor's tests open real X windows: run them under an X server (xvfb-run). Windows on one
# screen get in each other's way, so every test that opens one holds the lock "x-display".
find_package(X11 REQUIRED)

set(ODACHRON_GUI_HARNESS_DIR "${CMAKE_SOURCE_DIR}/tests/editor")
set(ODACHRON_GUI_HARNESS_FILES
    harness/Find.h
    harness/GuiTestMain.cpp
    harness/MessageLoop.h
    harness/MessageLoop.cpp
    harness/Mouse.h
    harness/Mouse.cpp
    harness/TestWindow.h
    harness/TestWindow.cpp
    harness/WindowTest.h
    harness/XDisplay.h
    harness/XDisplay.cpp)
list(TRANSFORM ODACHRON_GUI_HARNESS_FILES PREPEND "${ODACHRON_GUI_HARNESS_DIR}/" OUTPUT_VARIABLE ODACHRON_GUI_HARNESS_SOURCES)

# Compiles the window harness (with its own main) into a test program.
function(odachron_use_gui_harness target)
    target_sources(${target} PRIVATE ${ODACHRON_GUI_HARNESS_SOURCES})
    target_include_directories(${target} PRIVATE "${ODACHRON_GUI_HARNESS_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(${target} PRIVATE X11::X11 GTest::gtest)
endfunction()

set(ODACHRON_EDITOR_TEST_FILES
    ControlPageTest.cpp
    DragTileTest.cpp
    EditorTestSupport.h
    ExportFilesTest.cpp
    ExportTest.cpp
    KitEditorRig.h
    KitEditorTimerTest.cpp
    KitEditorWindowTest.cpp
    NotesPopupTest.cpp
    PresetBarTest.cpp
    WaveViewTest.cpp
    WindowHarnessTest.cpp)
# Shared test support that only the editor tests use.
set(ODACHRON_EDITOR_TEST_SUPPORT_FILES
    support/FileSizeLimit.h
    support/WavFileCheck.h)
list(TRANSFORM ODACHRON_EDITOR_TEST_FILES PREPEND "${ODACHRON_GUI_HARNESS_DIR}/" OUTPUT_VARIABLE ODACHRON_EDITOR_TEST_SOURCES)
add_executable(odachron_editor_tests ${ODACHRON_EDITOR_TEST_SOURCES})
odachron_link_plugin(odachron_editor_tests)
odachron_use_gui_harness(odachron_editor_tests)
gtest_discover_tests(odachron_editor_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES LABELS editor RESOURCE_LOCK x-display)

# For the layering check.
foreach(file IN LISTS ODACHRON_GUI_HARNESS_FILES ODACHRON_EDITOR_TEST_FILES)
    list(APPEND ODACHRON_TEST_SOURCES_editor "tests/editor/${file}")
endforeach()
foreach(file IN LISTS ODACHRON_EDITOR_TEST_SUPPORT_FILES)
    list(APPEND ODACHRON_TEST_SOURCES_editor "tests/${file}")
endforeach()
