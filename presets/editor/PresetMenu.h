#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset menu for a sorted list of preset names: presets without a folder at the top
    level, and one submenu (titled with the full folder path) per run of consecutive names in
    the same folder, in list order. The item for names[i] has the result ID i + 1; the name
    equal to current is ticked. An empty list gives the one disabled item
    "(no saved presets yet)". */
juce::PopupMenu buildPresetMenu (const juce::StringArray& names, const juce::String& current);
