#pragma once

#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The strip through which the user works with presets: the current name (a button that opens
    the menu of all presets by folder), "<" and ">", "Init", "Del" and "Save". Holds no preset
    data: every action goes through the preset manager. */
class PresetBar : public juce::Component
{
public:
    explicit PresetBar (PresetManager& manager);

    /** Shows the manager's current name when it differs from the one shown. */
    void refresh();
    void resized() override;

    /** Opens the menu of every preset, grouped by folder, the current one ticked. */
    void showPresetMenu();
    /** Asks before deleting the current preset's file; with "Init" current, or a preset no
        longer on disk, does nothing. The sound and its name stay. */
    void confirmAndDelete();
    /** Asks for a folder (an existing one, or a new one typed in) and a name, then saves; asks
        again before replacing a preset. A factory preset proposes the user's own folder. */
    void promptAndSave();

    /** What the name button shows for a preset: its name, marked when its file is gone. */
    static juce::String shownName (const CurrentPreset::Value& preset);

    PresetManager& manager;
    juce::TextButton nameButton;
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton saveButton { "Save" };
    juce::TextButton initButton { "Init" };
    juce::TextButton deleteButton { "Del" };

private:
    /** Saves under fullName and closes saveDialog, after asking when that replaces a preset. */
    void saveAs (const juce::String& fullName, juce::Component& saveDialog);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
