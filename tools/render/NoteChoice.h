#pragma once

#include "CommandLine.h"

#include "plugin/KitProcessor.h"

#include <optional>

namespace odachron
{

/** --notes: which note map a command plays through or shows. Without it, the kit's default
    notes, so that a file renders the same in every home; "user" is the default the user saved
    in the plug-in (DefaultNotes.xml); anything else is a NOTES file, such as a copy of one. */
CommandLine::Option notesOption();

/** --notes as given, or "kit" without it. */
juce::String noteChoiceOf (const CommandLine& line);

/** Sets the processor's note map as the choice (noteChoiceOf) asks. Returns an error, empty on
    success. */
juce::String applyNoteChoice (KitProcessor& processor, const juce::String& choice);

/** The file a choice reads (DefaultNotes.xml for "user", the NOTES file given), none for "kit". */
std::optional<juce::File> noteChoiceFile (const KitProcessor& processor, const juce::String& choice);

/** The map a choice names, for a sentence: "the kit's default notes". */
juce::String noteChoiceText (const juce::String& choice);

} // namespace odachron
