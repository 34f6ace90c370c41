# The test programs, one per layer folder under tests/. Each program is one call below that
# names its layer and lists its files: a new test file is one line, a new test folder one call.
# The "layering" test fails when a test file is in no program.
find_package(GTest REQUIRED)
include(GoogleTest)

# JUCE's reports that only print fail the test that prints them: a leak report (where the leak
# detector is on), and a failed jassert in the sanitized build, which turns JUCE's debug checks on
# (cmake/Sanitizers.cmake).
set(ODACHRON_TEST_FAIL_PATTERN "Leaked objects detected")
if(ODACHRON_SANITIZE)
    string(APPEND ODACHRON_TEST_FAIL_PATTERN "|JUCE Assertion failure")
endif()

# Support for the core programs: the allocation counter and a main that gives HOME a path
# that must never be created.
add_library(odachron_core_test_support STATIC
    "${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp"
    "${CMAKE_SOURCE_DIR}/tests/support/CoreTestMain.cpp")
target_link_libraries(odachron_core_test_support
    PUBLIC odachron_core_juce_headers GTest::gtest
    PRIVATE juce::juce_recommended_warning_flags)
target_include_directories(odachron_core_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}")

# Support for the plugin-layer programs: the same counter and a main with a temporary HOME and
# JUCE's message manager.
add_library(odachron_test_support STATIC
    "${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp"
    "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp")
odachron_link_plugin(odachron_test_support)
target_link_libraries(odachron_test_support PUBLIC GTest::gtest)
target_include_directories(odachron_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")

# Every registered test file by layer, for the layering check.
set(ODACHRON_TEST_SOURCES_core
    tests/support/AllocationCounter.h
    tests/support/AllocationCounter.cpp
    tests/support/BufferMeasures.h
    tests/support/CoreTestMain.cpp
    tests/support/ExpectedJuceAssertions.h
    tests/support/FileSizeLimit.h
    tests/support/IdenticalBuffers.h
    tests/support/JuceReports.h
    tests/support/PlainParameterValues.h)
set(ODACHRON_TEST_SOURCES_plugin
    tests/support/InMemoryRender.h
    tests/support/RunTestsInTemporaryHome.h
    tests/support/SetParameter.h
    tests/support/TestMain.cpp)
set(ODACHRON_TEST_SOURCES_editor)
set(ODACHRON_TEST_SOURCES_top)

include(WindowTests)

# odachron_add_test_program(<folder> LAYER core|plugin|editor [WINDOWS] SOURCES <files under tests/>...)
# builds odachron_<folder>_tests and registers its cases with ctest under the label <folder>.
# core programs link only the core and the JUCE modules it needs; plugin and editor programs
# link the plug-in's shared code. WINDOWS programs open real windows (cmake/WindowTests.cmake).
function(odachron_add_test_program folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWS" "LAYER" "SOURCES")
    set(properties LABELS ${folder} FAIL_REGULAR_EXPRESSION "${ODACHRON_TEST_FAIL_PATTERN}")
    set(target odachron_${folder}_tests)
    list(TRANSFORM arg_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/tests/" OUTPUT_VARIABLE sources)
    if(arg_LAYER STREQUAL "core")
        add_executable(${target} ${sources})
        # Linked directly, the object libraries of the core and of the JUCE modules it needs put
        # their objects into the program.
        target_link_libraries(${target} PRIVATE odachron_core odachron_juce_core_modules odachron_core_test_support
            odachron_reference juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
        target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    elseif(arg_LAYER STREQUAL "plugin" OR arg_LAYER STREQUAL "editor")
        add_executable(${target} ${sources})
        odachron_link_plugin(${target})
        target_link_libraries(${target} PRIVATE odachron_reference)
        if(arg_WINDOWS)
            target_link_libraries(${target} PRIVATE odachron_window_test_support GTest::gtest)
            list(APPEND properties RESOURCE_LOCK x-display)
        else()
            target_link_libraries(${target} PRIVATE odachron_test_support GTest::gtest)
        endif()
        target_compile_definitions(${target} PRIVATE
            ODACHRON_RENDER_TOOL="$<TARGET_FILE:odachron-render>"
            ODACHRON_HOSTILE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/hostile"
            ODACHRON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
        add_dependencies(${target} odachron-render)
    else()
        message(FATAL_ERROR "test program ${folder}: unknown layer '${arg_LAYER}'")
    endif()
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/${folder}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    list(TRANSFORM arg_SOURCES PREPEND "tests/")
    set(ODACHRON_TEST_SOURCES_${arg_LAYER} ${ODACHRON_TEST_SOURCES_${arg_LAYER}} ${arg_SOURCES} PARENT_SCOPE)
endfunction()

odachron_add_test_program(kit LAYER plugin SOURCES
    kit/DemoGrooveTest.cpp
    kit/KitDefinitionTest.cpp
    kit/ParameterLayoutTest.cpp
    kit/ParameterSchemeTest.cpp)

odachron_add_test_program(engine LAYER core SOURCES
    engine/AllocationTest.cpp
    engine/EngineKernelsTest.cpp
    engine/EngineReverbTest.cpp
    engine/EngineRig.h
    engine/ExtremeSettingsTest.cpp
    engine/FastPathTest.cpp
    engine/HitPreviewTest.cpp
    engine/LivingTest.cpp
    engine/LowPassBlocksTest.cpp
    engine/MembraneReferenceTest.cpp
    engine/ModelsTest.cpp
    engine/NoiseAcrossRatesTest.cpp
    engine/NonFiniteParametersTest.cpp
    engine/PadChainTest.cpp
    engine/RenderHitTest.cpp
    engine/RollTest.cpp
    engine/SharedReverbTest.cpp
    engine/SilenceTest.cpp
    engine/StereoReverbTest.cpp
    engine/StreamingTrimTest.cpp
    engine/VoicesTest.cpp)

odachron_add_test_program(plugin LAYER plugin SOURCES
    plugin/PreviewPairTest.cpp
    plugin/DefaultNotesTest.cpp
    plugin/HostileFilesTest.cpp
    plugin/HostMisuseTest.cpp
    plugin/MissingHomeTest.cpp
    plugin/NonFiniteValuesTest.cpp
    plugin/NoteMapTest.cpp
    plugin/OutputStageTest.cpp
    plugin/PluginStateTest.cpp
    plugin/ProcessBlockTest.cpp
    plugin/ProcessorHarness.h
    plugin/RealTimeSafetyTest.cpp
    plugin/RecordingEngine.h
    plugin/RoutingTest.cpp
    plugin/XmlGuardTest.cpp)

odachron_add_test_program(presets LAYER plugin SOURCES
    presets/FactoryPresetsTest.cpp
    presets/PresetFixture.h
    presets/PresetManagerTest.cpp
    presets/PresetSafetyTest.cpp)

odachron_add_test_program(tools LAYER editor SOURCES
    tools/BatchRenderTest.cpp
    tools/CommandLineTest.cpp
    tools/HitCommandTest.cpp
    tools/HostileRenderTest.cpp
    tools/InterruptedWriteTest.cpp
    tools/MidiFileEventsTest.cpp
    tools/OfflineHostTest.cpp
    tools/RenderTargetsTest.cpp
    tools/RenderToolTest.cpp
    tools/SnapshotCommandTest.cpp
    tools/StreamedRenderTest.cpp
    tools/ToolTestSupport.h
    tools/WavFileWriterTest.cpp)

# Replays the fuzzers' seeds (tests/fuzz/corpus) and every input they found (tests/fuzz/regressions)
# through the entry points the fuzz programs call (cmake/Fuzzers.cmake).
odachron_add_test_program(fuzz LAYER plugin SOURCES
    fuzz/FuzzTargets.h
    fuzz/FuzzTargets.cpp
    fuzz/RegressionReplayTest.cpp)
target_compile_definitions(odachron_fuzz_tests PRIVATE ODACHRON_FUZZ_CASES="${CMAKE_SOURCE_DIR}/tests/fuzz")
list(APPEND ODACHRON_TEST_SOURCES_top tests/fuzz/libfuzzer/FuzzerMain.cpp)

odachron_add_test_program(editor LAYER editor WINDOWS SOURCES
    editor/ClosedMenuTest.cpp
    editor/ControlPageTest.cpp
    editor/DragTileTest.cpp
    editor/EditorPollingTest.cpp
    editor/EditorZoomTest.cpp
    editor/EditorTestSupport.h
    editor/ExportFilesTest.cpp
    editor/ExportTest.cpp
    editor/KitEditorRig.h
    editor/KitEditorTimerTest.cpp
    editor/KitEditorWindowTest.cpp
    editor/MessageLoopTimerTest.cpp
    editor/NotesPopupTest.cpp
    editor/PresetBarTest.cpp
    editor/WaveViewTest.cpp
    editor/WindowHarnessTest.cpp
    support/WavFileCheck.h)

# The golden renders (tests/fixtures/golden), per instruction set and in four parts, so that they
# run side by side (an instrumented build renders several times slower); a processor without
# AVX2 skips those.
foreach(set IN ITEMS sse2 avx2)
    foreach(part RANGE 1 4)
        add_test(NAME golden_${set}_${part} COMMAND odachron-golden --check --set ${set} --part ${part}/4
            --save-failures ${CMAKE_BINARY_DIR}/golden-failures)
        # Each part has a home of its own: the processors it builds install the factory presets
        # there, which must not race another part doing the same.
        set(home "${CMAKE_BINARY_DIR}/golden-home/${set}-${part}")
        file(MAKE_DIRECTORY "${home}")
        set_tests_properties(golden_${set}_${part} PROPERTIES LABELS golden SKIP_RETURN_CODE 77
            FAIL_REGULAR_EXPRESSION "${ODACHRON_TEST_FAIL_PATTERN}"
            ENVIRONMENT "HOME=${home}")
    endforeach()
endforeach()

# Three threads on one processor: the editor, audio blocks and a host saving and restoring
# state. Also built alone with ThreadSanitizer in CI (.ci/tsan).
odachron_add_test_program(threads LAYER editor WINDOWS SOURCES
    threads/StateAcrossThreadsTest.cpp)

include(HostTests)
include(Layering)
