# Loads the built VST3 and LV2 bundles through JUCE's own plug-in hosting, as a host would.
# Plug-in hosting is switched on for this program only, so it compiles its own
# juce_audio_processors; the other modules are the ones built for the plug-in.
set(ODACHRON_HOST_TEST_FILES
    host/AllocationHostTest.cpp
    host/BareXServerTest.cpp
    host/BundleHost.h
    host/BundleHost.cpp
    host/EditorHostTest.cpp
    host/EditorStateHostTest.cpp
    host/EditorUseHostTest.cpp
    host/FreshXServer.h
    host/HostMisuseHostTest.cpp
    host/HostRestoreTest.cpp
    host/NonFiniteHostTest.cpp
    host/PluginIdentityTest.cpp
    host/ProcessingHostTest.cpp
    host/StandaloneStartTest.cpp
    host/TypedValueHostTest.cpp)
list(TRANSFORM ODACHRON_HOST_TEST_FILES PREPEND "${CMAKE_SOURCE_DIR}/tests/" OUTPUT_VARIABLE ODACHRON_HOST_TEST_SOURCES)
list(TRANSFORM ODACHRON_HOST_TEST_FILES PREPEND "tests/")
list(APPEND ODACHRON_TEST_SOURCES_top ${ODACHRON_HOST_TEST_FILES})

juce_add_console_app(odachron_host_tests PRODUCT_NAME "odachron_host_tests")
target_sources(odachron_host_tests PRIVATE ${ODACHRON_HOST_TEST_SOURCES})
target_sources(odachron_host_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp")
target_include_directories(odachron_host_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}")
# The VST3 SDK's interfaces, which the identity test includes, as system headers: they are not ours
# to keep free of warnings.
target_include_directories(odachron_host_tests SYSTEM PRIVATE
    "$<TARGET_PROPERTY:juce::juce_vst3_headers,INTERFACE_INCLUDE_DIRECTORIES>")
target_compile_definitions(odachron_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    ODACHRON_VST3_BUNDLE="${ODACHRON_ARTEFACTS}/VST3/Taborix Odachron.vst3"
    ODACHRON_LV2_BUNDLE="${ODACHRON_ARTEFACTS}/LV2/Taborix Odachron.lv2"
    ODACHRON_LV2_URI="${ODACHRON_LV2_URI}"
    ODACHRON_STANDALONE="${ODACHRON_ARTEFACTS}/Standalone/Taborix Odachron"
    ODACHRON_HOSTILE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/hostile")
target_link_libraries(odachron_host_tests PRIVATE
    odachron_juce_core_modules
    odachron_juce_app_modules
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags
    GTest::gtest)
# JUCE's LV2 hosting code (lilv, compiled into this program) trips -Wformat-overflow.
target_compile_options(odachron_host_tests PRIVATE -Wno-dangling-pointer -Wno-format-overflow)
# The window harness's main replaces tests/support/TestMain.cpp: the editor tests open windows.
odachron_use_window_harness(odachron_host_tests)
add_dependencies(odachron_host_tests TaborixOdachron_VST3 TaborixOdachron_LV2)
# Instrumented builds skip the Standalone (cmake/Sanitizers.cmake); its start test then skips.
if(NOT (ODACHRON_SANITIZE OR ODACHRON_BUILD_FUZZERS OR ODACHRON_TSAN))
    add_dependencies(odachron_host_tests TaborixOdachron_Standalone)
endif()
gtest_discover_tests(odachron_host_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-*/HostedEditor*.*"
                     PROPERTIES LABELS host FAIL_REGULAR_EXPRESSION "${ODACHRON_TEST_FAIL_PATTERN}")
# JUCE reports leaked objects when the plug-in is unloaded, and only prints.
gtest_discover_tests(odachron_host_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "*/HostedEditor*.*"
                     PROPERTIES LABELS host RESOURCE_LOCK x-display
                                FAIL_REGULAR_EXPRESSION "${ODACHRON_TEST_FAIL_PATTERN}")
