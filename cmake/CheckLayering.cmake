# The "layering" test: cmake -DSOURCE_DIR=<root> -DMANIFEST=<build>/layers.cmake -P CheckLayering.cmake
#
# A product file's layer is its folder's (cmake/FolderLayers.cmake); a test file's is its test
# program's (cmake/Tests.cmake). Fails when a file includes upward: a core file including a
# plugin, presets or editor file, or a JUCE module other than juce_core, juce_audio_basics and
# juce_graphics (so never juce_gui_* or juce_audio_processors); a plugin file including an
# editor file. Fails when an instruction-set body (.inl) is included by anything but an
# <Name>Sse2.cpp, an <Name>Avx2.cpp or another body. Also fails when a product file lies in a
# folder of no layer, and when a source or test file, or an included file of ours, is in no
# source list, so that the explicit lists in cmake/Sources.cmake and cmake/Tests.cmake stay
# complete, and when a product file holds code but never opens `namespace odachron` (a file of
# only comments and preprocessor lines, such as an instruction-set build, needs none).
#
# With -DSELF_TEST=ON it instead builds a small tree with known faults in WORK_DIR and passes
# only when exactly those faults are found.

include("${CMAKE_CURRENT_LIST_DIR}/FolderLayers.cmake")

set(LAYERS core plugin editor top)
set(CORE_JUCE_MODULES juce_core juce_audio_basics juce_graphics)

# Sets <out> to the layer's rank (core 0 .. top 3).
function(layer_rank layer out)
    list(FIND LAYERS "${layer}" rank)
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Sets <out> to TRUE when the file holds a line of code (not blank, not a comment, not a
# preprocessor line) but no `namespace odachron`.
function(product_file_outside_namespace path out)
    file(STRINGS "${path}" lines)
    set(code FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*namespace odachron([ \t{]|$)")
            set(${out} FALSE PARENT_SCOPE)
            return()
        endif()
        if(NOT line MATCHES "^[ \t]*($|//|/\\*|\\*|#)")
            set(code TRUE)
        endif()
    endforeach()
    set(${out} ${code} PARENT_SCOPE)
endfunction()

# Checks every file of the manifest's lists below root; sets <out> to the list of faults.
function(check_layering root out)
    set(faults)
    # Which layer each listed file belongs to: a product file by its folder, a test file by its
    # program.
    foreach(layer IN LISTS LAYERS)
        set(FILES_${layer} ${TEST_FILES_${layer}})
    endforeach()
    foreach(file IN LISTS PRODUCT_FILES)
        get_filename_component(folder "${file}" DIRECTORY)
        odachron_layer_of_folder("${folder}" layer)
        if(layer STREQUAL "")
            list(APPEND faults "${file}: in ${folder}, a folder of no layer")
        else()
            list(APPEND FILES_${layer} "${file}")
        endif()
    endforeach()
    foreach(layer IN LISTS LAYERS)
        foreach(file IN LISTS FILES_${layer})
            set(layer_of_${file} ${layer})
        endforeach()
    endforeach()

    foreach(file IN LISTS PRODUCT_FILES)
        if(EXISTS "${root}/${file}")
            product_file_outside_namespace("${root}/${file}" outside)
            if(outside)
                list(APPEND faults "${file}: holds code outside namespace odachron")
            endif()
        endif()
    endforeach()

    foreach(layer IN LISTS LAYERS)
        layer_rank(${layer} rank)
        foreach(file IN LISTS FILES_${layer})
            if(NOT EXISTS "${root}/${file}")
                list(APPEND faults "${file}: listed but missing")
                continue()
            endif()
            get_filename_component(dir "${file}" DIRECTORY)
            file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
            foreach(line IN LISTS lines)
                if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                    continue()
                endif()
                set(kind "${CMAKE_MATCH_1}")
                set(header "${CMAKE_MATCH_2}")
                if(kind STREQUAL "<")
                    if(layer STREQUAL "core" AND header MATCHES "^(juce_[a-z_0-9]+)/")
                        list(FIND CORE_JUCE_MODULES "${CMAKE_MATCH_1}" allowed)
                        if(allowed LESS 0)
                            list(APPEND faults "${file}: core includes <${header}>")
                        endif()
                    endif()
                    continue()
                endif()
                # Quoted: beside the file, then below tests/ and its own test folder (for test
                # files: each program has tests/<folder> on its include path), then below the root.
                set(test_folder_candidate "")
                if(file MATCHES "^tests/([^/]+)/")
                    set(test_folder_candidate "tests/${CMAKE_MATCH_1}/${header}")
                endif()
                set(target "")
                foreach(candidate "${dir}/${header}" "tests/${header}" ${test_folder_candidate} "${header}")
                    cmake_path(NORMAL_PATH candidate)
                    if(EXISTS "${root}/${candidate}")
                        set(target "${candidate}")
                        break()
                    endif()
                endforeach()
                if(target STREQUAL "")
                    list(APPEND faults "${file}: includes \"${header}\", which does not exist")
                elseif(NOT DEFINED layer_of_${target})
                    list(APPEND faults "${file}: includes ${target}, which is in no source list")
                else()
                    layer_rank(${layer_of_${target}} target_rank)
                    if(target_rank GREATER rank)
                        list(APPEND faults "${file}: ${layer} includes ${target} of the ${layer_of_${target}} layer")
                    endif()
                    if(target MATCHES "\\.inl$" AND NOT file MATCHES "(Sse2|Avx2)\\.cpp$|\\.inl$")
                        list(APPEND faults "${file}: includes the instruction-set body ${target}")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()

    # Every source and test file is in a list: below each top folder of the layer table, and
    # below tests/.
    set(folders tests)
    foreach(entry IN LISTS ODACHRON_FOLDER_LAYERS)
        if(entry MATCHES "^([^=/]+)=")
            list(APPEND folders "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE found RELATIVE "${root}" "${root}/${folder}/*.cpp" "${root}/${folder}/*.h"
                                                    "${root}/${folder}/*.inl")
        foreach(file IN LISTS found)
            if(NOT DEFINED layer_of_${file})
                list(APPEND faults "${file}: in no source list, so it is not built")
            endif()
        endforeach()
    endforeach()
    set(${out} "${faults}" PARENT_SCOPE)
    foreach(layer IN LISTS LAYERS)
        set(FILES_${layer} ${FILES_${layer}} PARENT_SCOPE)
    endforeach()
endfunction()

if(SELF_TEST)
    set(root "${WORK_DIR}/layering-self-test")
    file(REMOVE_RECURSE "${root}")
    file(WRITE "${root}/engine/Good.h" "#include <juce_audio_basics/juce_audio_basics.h>\n#include <vector>\n")
    file(WRITE "${root}/engine/Bad.cpp" "#include \"engine/Good.h\"\n#include \"plugin/Proc.h\"\n#include <juce_gui_basics/juce_gui_basics.h>\n")
    file(WRITE "${root}/engine/Body.inl" "#include \"engine/Good.h\"\n")
    file(WRITE "${root}/engine/Kernel.inl" "#include \"engine/Good.h\"\n")
    file(WRITE "${root}/engine/KernelAvx2.cpp" "#include \"engine/Kernel.inl\"\n")
    file(WRITE "${root}/engine/Stray.cpp" "#include \"engine/Kernel.inl\"\n")
    file(WRITE "${root}/plugin/Proc.h" "#include <juce_audio_processors/juce_audio_processors.h>\n#include \"editor/Window.h\"\n#include \"plugin/view/Panel.h\"\n")
    file(WRITE "${root}/plugin/view/Panel.h" "#include \"plugin/Proc.h\"\n")
    file(WRITE "${root}/editor/Window.h" "#include \"plugin/Proc.h\"\n#include \"Unlisted.h\"\n")
    file(WRITE "${root}/editor/Unlisted.h" "\n")
    file(WRITE "${root}/stray/Loose.h" "\n")
    file(WRITE "${root}/engine/Global.cpp" "// A comment\n#include \"engine/Good.h\"\nint global;\n")
    file(WRITE "${root}/engine/Wrapped.cpp" "#include \"engine/Good.h\"\nnamespace odachron\n{\nint wrapped;\n}\n")
    set(ODACHRON_FOLDER_LAYERS engine=core plugin=plugin plugin/view=editor editor=editor)
    set(PRODUCT_FILES engine/Good.h engine/Bad.cpp engine/Kernel.inl engine/KernelAvx2.cpp engine/Stray.cpp engine/Global.cpp engine/Wrapped.cpp plugin/Proc.h plugin/view/Panel.h editor/Window.h stray/Loose.h)
    foreach(layer IN LISTS LAYERS)
        set(TEST_FILES_${layer})
    endforeach()
    check_layering("${root}" faults)
    set(expected
        "engine/Bad.cpp: core includes plugin/Proc.h of the plugin layer"
        "engine/Bad.cpp: core includes <juce_gui_basics/juce_gui_basics.h>"
        "engine/Stray.cpp: includes the instruction-set body engine/Kernel.inl"
        "plugin/Proc.h: plugin includes editor/Window.h of the editor layer"
        "plugin/Proc.h: plugin includes plugin/view/Panel.h of the editor layer"
        "editor/Window.h: includes editor/Unlisted.h, which is in no source list"
        "editor/Unlisted.h: in no source list, so it is not built"
        "engine/Body.inl: in no source list, so it is not built"
        "stray/Loose.h: in stray, a folder of no layer"
        "engine/Global.cpp: holds code outside namespace odachron")
    list(SORT faults)
    list(SORT expected)
    if(NOT faults STREQUAL expected)
        string(REPLACE ";" "\n  " found "${faults}")
        message(FATAL_ERROR "The layering check found:\n  ${found}")
    endif()
    list(LENGTH expected count)
    message(STATUS "The layering check finds the ${count} planted faults")
    return()
endif()

include("${MANIFEST}")
check_layering("${SOURCE_DIR}" faults)
if(faults)
    list(LENGTH faults count)
    string(REPLACE ";" "\n  " text "${faults}")
    message(FATAL_ERROR "${count} layering faults:\n  ${text}")
endif()
set(total 0)
foreach(layer IN LISTS LAYERS)
    list(LENGTH FILES_${layer} n)
    math(EXPR total "${total} + ${n}")
endforeach()
message(STATUS "${total} files in their layers, every include downward")
