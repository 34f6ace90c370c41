# The plug-in. JUCE's shared-code target "TaborixOdachron" is the one static library that holds
# the JUCE modules and all of our code (plugin/, kit/, common/, engine/, presets/, editor/);
# the VST3, LV2 and Standalone wrappers, the tests, the benchmarks and the tools link it.

set(ODACHRON_LV2_URI "https://corvalen.com/plugins/taborix-odachron")
set_directory_properties(PROPERTIES JUCE_LV2_COPY_DIR "${CMAKE_BINARY_DIR}/installed/lv2")

juce_add_plugin(TaborixOdachron
    PRODUCT_NAME "Taborix Odachron"
    COMPANY_NAME "Corvalen"
    COMPANY_WEBSITE "https://corvalen.com"
    COMPANY_EMAIL "support@corvalen.com"
    BUNDLE_ID "com.corvalen.taborixodachron"
    PLUGIN_MANUFACTURER_CODE Crvn
    PLUGIN_CODE TxOd
    VERSION 0.2.0
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Instrument Drum
    LV2URI "${ODACHRON_LV2_URI}"
    FORMATS VST3 LV2 Standalone
    COPY_PLUGIN_AFTER_BUILD FALSE)

set(ODACHRON_SOURCE_DIRS plugin kit common engine presets editor)
set(ODACHRON_SOURCES)
foreach(dir IN LISTS ODACHRON_SOURCE_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS
        "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.h")
    list(APPEND ODACHRON_SOURCES ${dir_sources})
endforeach()
target_sources(TaborixOdachron PRIVATE ${ODACHRON_SOURCES})

# The voice kernels are built once per instruction set, each in its own files; the AVX2 build
# runs only where the processor has AVX2. No contraction into FMA anywhere in the engine, so
# every instruction set gives the same results.
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/VoiceKernelAvx2.cpp" PROPERTIES COMPILE_OPTIONS "-mavx2")
target_include_directories(TaborixOdachron PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(TaborixOdachron
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_JACK=1
        JUCE_ALSA=1
        JucePlugin_LV2URI="${ODACHRON_LV2_URI}")

target_link_libraries(TaborixOdachron
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_options(TaborixOdachron PUBLIC -Wno-dangling-pointer PRIVATE -ffp-contract=off)

# Tests, benchmarks and tools compile against the library with its include paths and JUCE
# settings, so they see exactly the code the plug-in runs.
function(odachron_link_core target)
    target_link_libraries(${target} PRIVATE TaborixOdachron)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:TaborixOdachron,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:TaborixOdachron,COMPILE_DEFINITIONS>)
endfunction()

set(ODACHRON_ARTEFACTS "${CMAKE_BINARY_DIR}/TaborixOdachron_artefacts/${CMAKE_BUILD_TYPE}")
