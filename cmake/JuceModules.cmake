# JUCE's module targets carry their sources, so every target that links a module compiles it
# again: the plug-in's shared code, the host tests and the core test program each built
# juce_core, juce_gui_basics and the rest on their own. The modules that compile alike for all
# of them are built once here, with the plug-in's settings, into two object libraries that
# those targets link directly (which puts the objects into them); the module targets keep their
# headers, settings and system libraries, so everything that links them still finds what it did. juce_audio_processors and juce_audio_utils still compile in each
# target that links them: the host tests build them with plug-in hosting switched on.

set(ODACHRON_JUCE_CORE_MODULES juce_core juce_audio_basics)
set(ODACHRON_JUCE_APP_MODULES juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
                              juce_audio_formats juce_audio_devices)

# odachron_build_juce_modules_once(<library> <modules>...) moves the modules' sources into the
# object library <library>, which links the modules for their headers and settings.
function(odachron_build_juce_modules_once library)
    set(sources)
    foreach(module IN LISTS ARGN)
        get_target_property(module_sources ${module} INTERFACE_SOURCES)
        list(FILTER module_sources INCLUDE REGEX "\\.(c|cc|cpp|cxx|mm)$")
        list(APPEND sources ${module_sources})
        get_target_property(all_sources ${module} INTERFACE_SOURCES)
        list(REMOVE_ITEM all_sources ${module_sources})
        set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${all_sources})
    endforeach()
    add_library(${library} OBJECT ${sources})
    target_link_libraries(${library}
        PUBLIC ${ARGN}
        PRIVATE juce::juce_recommended_config_flags)
    # Compiled exactly as the plug-in's shared code compiled these modules before: its
    # definitions (JUCE settings, the plug-in's name and formats), position independent, symbols
    # hidden, so the plug-in bundles export nothing more than they did.
    target_compile_definitions(${library} PRIVATE $<TARGET_PROPERTY:TaborixOdachron,COMPILE_DEFINITIONS>)
    target_compile_options(${library} PRIVATE -Wno-dangling-pointer)
    set_target_properties(${library} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

odachron_build_juce_modules_once(odachron_juce_core_modules ${ODACHRON_JUCE_CORE_MODULES})
odachron_build_juce_modules_once(odachron_juce_app_modules ${ODACHRON_JUCE_APP_MODULES})
