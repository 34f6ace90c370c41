#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace odachron
{

/** The editor's zoom: one factor for the whole window, 50 % to 200 %, kept per user in a small
    settings file beside DefaultNotes.xml (not in the plug-in state, so a project opens at each
    person's own zoom). */
namespace editorZoom
{
    constexpr float smallest = 0.5f;
    constexpr float largest = 2.0f;
    /** The steps the zoom menu offers. */
    constexpr std::array<float, 7> steps { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    /** The zoom inside 50–200 %, or nothing for a value that is not a usable zoom (not a
        number, infinite, outside the range). */
    std::optional<float> validZoom (double value);

    /** The largest step at which a window of windowSize (at 100 %) fits into usableArea; the
        smallest step when none does, 100 % when 100 % fits. */
    float largestFittingStep (juce::Rectangle<int> usableArea, juce::Point<int> windowSize);

    /** The settings file, in the folder of DefaultNotes.xml. */
    juce::File settingsFile (const juce::File& defaultNotesFile);

    /** The zoom saved in settings, read through the guarded XML parse; nothing when the file is
        missing, unreadable, hostile or holds no usable zoom. */
    std::optional<float> readSavedZoom (const juce::File& settings);

    /** Replaces the settings file (atomically) with one holding zoom; false when that failed. */
    bool saveZoom (const juce::File& settings, float zoom);
}

} // namespace odachron
