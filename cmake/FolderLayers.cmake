# The layer of each folder's files. A folder takes the layer of the nearest folder named here:
# itself, or the closest one above it. cmake/Sources.cmake sorts the build's files by it, and
# the "layering" test (cmake/CheckLayering.cmake) checks every include against it.
#
#   core    the kit's data and the DSP, on plain parameter values (juce_core, juce_audio_basics)
#   plugin  the processor, its state, the JUCE parameters, preset files
#   editor  the window
#   top     the programs over the plug-in: tools and benchmarks
set(ODACHRON_FOLDER_LAYERS
    kit=core
    kit/plugin=plugin
    common=core
    common/plugin=plugin
    engine=core
    plugin=plugin
    presets=plugin
    presets/editor=editor
    editor=editor
    tools=top
    bench=top)

# Sets <out> to the layer of <folder> (a path from the root), or to "" when neither it nor any
# folder above it has one.
function(odachron_layer_of_folder folder out)
    set(layer "")
    while(NOT folder STREQUAL "")
        foreach(entry IN LISTS ODACHRON_FOLDER_LAYERS)
            if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL folder)
                set(layer "${CMAKE_MATCH_2}")
                break()
            endif()
        endforeach()
        if(NOT layer STREQUAL "")
            break()
        endif()
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    set(${out} "${layer}" PARENT_SCOPE)
endfunction()
