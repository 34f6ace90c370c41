# The plug-in. JUCE's shared-code target "TaborixOdachron" holds the JUCE modules, the plugin
# layer, the editor layer and the core's objects; the VST3, LV2 and Standalone wrappers, the
# tools, the benchmarks and the plugin-layer tests link it.

set(ODACHRON_LV2_URI "https://corvalen.com/plugins/taborix-odachron")
set_directory_properties(PROPERTIES JUCE_LV2_COPY_DIR "${CMAKE_BINARY_DIR}/installed/lv2")

juce_add_plugin(TaborixOdachron
    PRODUCT_NAME "Taborix Odachron"
    COMPANY_NAME "${ODACHRON_MAKER}"
    COMPANY_WEBSITE "https://corvalen.com"
    COMPANY_EMAIL "support@corvalen.com"
    BUNDLE_ID "com.corvalen.taborixodachron"
    PLUGIN_MANUFACTURER_CODE Crvn
    PLUGIN_CODE TxOd
    VERSION ${PROJECT_VERSION}
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Instrument Drum
    LV2URI "${ODACHRON_LV2_URI}"
    FORMATS VST3 LV2 Standalone
    COPY_PLUGIN_AFTER_BUILD FALSE)

list(TRANSFORM ODACHRON_PLUGIN_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE plugin_sources)
list(TRANSFORM ODACHRON_EDITOR_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE editor_sources)
target_sources(TaborixOdachron PRIVATE
    ${plugin_sources}
    ${editor_sources}
    $<TARGET_OBJECTS:odachron_core>)
target_include_directories(TaborixOdachron PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(TaborixOdachron
    PUBLIC
        ${ODACHRON_JUCE_SETTINGS}
        JUCE_JACK=1
        JUCE_ALSA=1
        # editor/StandaloneApp.cpp is the Standalone's application
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        JucePlugin_LV2URI="${ODACHRON_LV2_URI}")

target_link_libraries(TaborixOdachron
    PRIVATE
        odachron_juce_core_modules
        odachron_juce_app_modules
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_options(TaborixOdachron PUBLIC -Wno-dangling-pointer)

# Tests, benchmarks and tools compile against the library with its include paths and JUCE
# settings, so they see exactly the code the plug-in runs, and with the same warnings.
function(odachron_link_plugin target)
    target_link_libraries(${target} PRIVATE TaborixOdachron juce::juce_recommended_warning_flags)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:TaborixOdachron,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:TaborixOdachron,COMPILE_DEFINITIONS>)
endfunction()

set(ODACHRON_ARTEFACTS "${CMAKE_BINARY_DIR}/TaborixOdachron_artefacts/${CMAKE_BUILD_TYPE}")
