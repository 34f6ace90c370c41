# Corrects the Turtle files that JUCE 7.0.5 writes into an LV2 bundle, after every build of it:
#
#   cmake -DBUNDLE=<path to the .lv2 folder> -P CorrectLv2Turtle.cmake
#
# - whole numbers written for float values (lv2:default 58, lv2:maximum 120, rdf:value 1)
#   become decimals, so they are floats and not xsd:integer;
# - the plug-in is also typed doap:Project, the domain of the doap:maintainer and
#   doap:release it carries;
# - the author's mailbox is a mailto: IRI, not a path relative to the bundle;
# - the state property that the program preset stores is declared, with a label;
# - the UI lists ui:noUserResize, a feature, as extension data and opts:interface, extension
#   data, as an optional feature: each is dropped from the list where it does not belong.
#
# JUCE also puts lv2:portProperty lv2:enumeration / lv2:toggled on parameters. The LV2 core
# vocabulary gives portProperty the domain lv2:Port, so validators report those, but hosts
# (JUCE's own LV2 hosting among them) read exactly these statements to show a parameter as a
# toggle or a list of choices, and LV2 has no other word for it: they stay.
#
# Running it again on corrected files changes nothing.

if(NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "CorrectLv2Turtle: BUNDLE must name the .lv2 folder (got '${BUNDLE}')")
endif()

function(correct_dsp_ttl file)
    file(READ "${file}" text)
    set(before "${text}")

    string(REGEX REPLACE "(lv2:default|lv2:minimum|lv2:maximum|rdf:value) (-?[0-9]+)([ \t\r\n;])"
           "\\1 \\2.0\\3" text "${text}")

    if(NOT text MATCHES "a doap:Project")
        string(FIND "${text}" "\tdoap:name " at)
        if(at GREATER_EQUAL 0)
            string(SUBSTRING "${text}" 0 ${at} head)
            string(SUBSTRING "${text}" ${at} -1 tail)
            set(text "${head}\ta doap:Project ;\n${tail}")
        endif()
    endif()

    string(REGEX REPLACE "foaf:mbox <([^:>]+@[^>]+)>" "foaf:mbox <mailto:\\1>" text "${text}")

    if(text MATCHES "\n@prefix plug: +<([^>]+)>" AND NOT text MATCHES "\nplug:Program\n")
        set(text "${text}\nplug:Program\n\ta rdf:Property ;\n\trdfs:label \"Program\" ;\n\trdfs:range atom:Int .\n")
    endif()

    if(NOT text STREQUAL before)
        file(WRITE "${file}" "${text}")
    endif()
endfunction()

# Removes the list item "\t\t<item> ,\n" or "\t\t<item> ;\n" from the list of one predicate.
function(drop_list_item text_var predicate item)
    set(text "${${text_var}}")
    string(FIND "${text}" "\t${predicate}\n" start)
    if(start LESS 0)
        return()
    endif()
    string(SUBSTRING "${text}" 0 ${start} head)
    string(SUBSTRING "${text}" ${start} -1 list)
    # The list ends at the first item followed by ";" or "."
    string(REGEX MATCH "^[^;.]*[;.]\n" section "${list}")
    string(LENGTH "${section}" length)
    string(SUBSTRING "${list}" ${length} -1 rest)
    string(REPLACE "\t\t${item} ,\n" "" section "${section}")
    # The item was the last one: the item before it ends the list now.
    string(REGEX REPLACE " ,\n\t\t${item} ([;.])\n" " \\1\n" section "${section}")
    set(${text_var} "${head}${section}${rest}" PARENT_SCOPE)
endfunction()

function(correct_ui_ttl file)
    file(READ "${file}" text)
    set(before "${text}")
    drop_list_item(text "lv2:extensionData" "ui:noUserResize")
    drop_list_item(text "lv2:optionalFeature" "opts:interface")
    if(NOT text STREQUAL before)
        file(WRITE "${file}" "${text}")
    endif()
endfunction()

if(EXISTS "${BUNDLE}/dsp.ttl")
    correct_dsp_ttl("${BUNDLE}/dsp.ttl")
else()
    message(FATAL_ERROR "CorrectLv2Turtle: no dsp.ttl in ${BUNDLE}")
endif()
if(EXISTS "${BUNDLE}/ui.ttl")
    correct_ui_ttl("${BUNDLE}/ui.ttl")
endif()
