# The core layer as its own target: our kit data and DSP compiled against the headers of
# juce_core and juce_audio_basics only, without compiling any JUCE module. Its objects go into
# the plug-in's shared-code target and into the core test program, which links just the JUCE
# modules the core needs (odachron_juce_core_modules, built once for both in
# cmake/JuceModules.cmake).

# JUCE settings every target that compiles JUCE code uses alike.
set(ODACHRON_JUCE_SETTINGS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

set(ODACHRON_CORE_JUCE_MODULES juce_core juce_audio_basics)

# The JUCE headers and configuration of the core's modules, without their sources.
add_library(odachron_core_juce_headers INTERFACE)
target_include_directories(odachron_core_juce_headers INTERFACE
    "$<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>")
target_compile_definitions(odachron_core_juce_headers INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    LINUX=1
    ${ODACHRON_JUCE_SETTINGS})
foreach(module IN LISTS ODACHRON_CORE_JUCE_MODULES)
    target_compile_definitions(odachron_core_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

list(TRANSFORM ODACHRON_CORE_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE core_sources)
add_library(odachron_core OBJECT ${core_sources})
target_include_directories(odachron_core PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(odachron_core
    PUBLIC
        odachron_core_juce_headers
    PRIVATE
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
# No contraction into FMA: every instruction set's voice kernels then give the same results.
target_compile_options(odachron_core PRIVATE -Wno-dangling-pointer -ffp-contract=off)
# The voice kernels and the reverb's combs are built once per instruction set, each in its own
# file; the AVX2 builds run only where the processor has AVX2. The Swell's kernel writes its
# vectors out: the compiler's own packing of its scalar states into vectors would only add
# shuffles to its one-sample-at-a-time loop.
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/models/VoiceKernelAvx2.cpp" "${CMAKE_SOURCE_DIR}/engine/reverb/ReverbAvx2.cpp"
                            PROPERTIES COMPILE_OPTIONS "-mavx2")
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/models/SwellKernelAvx2.cpp"
                            PROPERTIES COMPILE_OPTIONS "-mavx2;-fno-tree-slp-vectorize")
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/models/SwellKernelSse2.cpp"
                            PROPERTIES COMPILE_OPTIONS "-fno-tree-slp-vectorize")
# Compiled as the plug-in's own code is: position independent, symbols hidden.
set_target_properties(odachron_core PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
