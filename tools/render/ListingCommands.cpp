/*
 * Prints the presets, pads and parameters as text for use with the other commands. Each command
 * first passes checkArguments, then builds a KitProcessor that only reads the user's folders and
 * lists what that processor holds. Listings go to stdout, while warnings and errors go to stderr,
 * so redirected output holds just the list.
 */
#include "Commands.h"
#include "CommandLine.h"
#include "NoteChoice.h"
#include "ParameterSettings.h"

#include "plugin/KitProcessor.h"

#include <iostream>

namespace odachron
{

namespace
{
    /** Parses a listing command's arguments. Returns -1 to go on, else the exit code. */
    int checkArguments (CommandLine& line, const juce::StringArray& args, const char* name, const char* what,
                        const std::vector<CommandLine::Option>& options = {})
    {
        if (const auto done = parseCommand (line, nullptr, args, options, name,
                                            juce::String (name) + " [options]\n\n" + what
                                                + "\nWrites nothing into your folders."))
            return *done;
        // Exit codes are 0 or above, so -1 cannot be mistaken for one. Callers test for >= 0,
        // because 0 also means stop: help has been shown.
        return -1;
    }

    juce::String noteName (int note)
    {
        // Uses sharps and counts middle C as octave 3, so note 60 becomes "60 (C3)".
        return juce::String (note) + " (" + juce::MidiMessage::getMidiNoteName (note, true, true, 3) + ")";
    }

    /** "24..35" for a run of consecutive notes, runs separated by commas. */
    juce::String noteRuns (const juce::Array<int>& notes)
    {
        juce::StringArray runs;
        // There is no increment here because the body moves i past the whole run. For 36, 37, 38,
        // 40 the first pass stops with j at 38 and adds "36..38", and the second adds "40". Runs
        // are found only between neighbours, so the notes must be in ascending order to be joined.
        // An empty array gives an empty string.
        for (int i = 0; i < notes.size();)
        {
            int j = i;
            while (j + 1 < notes.size() && notes[j + 1] == notes[j] + 1)
                ++j;
            runs.add (j > i ? juce::String (notes[i]) + ".." + juce::String (notes[j]) : juce::String (notes[i]));
            i = j + 1;
        }
        return runs.joinIntoString (", ");
    }
}

int runPresetsCommand (const juce::StringArray& args)
{
    CommandLine line;
    if (const int exit = checkArguments (line, args, "presets", "Lists the presets, as --preset takes them."); exit >= 0)
        return exit;
    KitProcessor processor (KitProcessor::UserFolders::onlyRead);
    const auto listing = processor.presetManager.listing();
    for (const auto& name : listing.names)
        std::cout << name << "\n";
    for (const auto& note : listing.notes())
        std::cerr << "odachron-render presets: warning: " << note << "\n";
    return 0;
}

int runPadsCommand (const juce::StringArray& args)
{
    CommandLine line;
    if (const int exit = checkArguments (line, args, "pads",
                                         "Lists the pads, their default notes and every note that plays them\n"
                                         "(through the kit's default notes unless --notes names others).",
                                         { notesOption() });
        exit >= 0)
        return exit;
    KitProcessor processor (KitProcessor::UserFolders::onlyRead);
    // Must come before the loop, since notesForPad answers from the note map chosen here.
    if (const auto error = applyNoteChoice (processor, noteChoiceOf (line)); error.isNotEmpty())
        return reportError (error, 1, "pads");
    for (int pad = 0; pad < processor.numPads(); ++pad)
    {
        const auto& info = processor.kit.pads[(size_t) pad];
        // The first note is the kit's default for the pad. The list after it follows the chosen
        // map, so with --notes the two can differ.
        std::cout << juce::String (pad).paddedLeft (' ', 2) << "  " << info.name.paddedRight (' ', 10)
                  << noteName (info.defaultNote).paddedRight (' ', 10)
                  << "notes " << noteRuns (processor.notesForPad (pad)) << "\n";
    }
    return 0;
}

int runParamsCommand (const juce::StringArray& args)
{
    CommandLine line;
    if (const int exit = checkArguments (line, args, "params", "Lists every parameter: ID, range, default, unit and name."); exit >= 0)
        return exit;
    KitProcessor processor (KitProcessor::UserFolders::onlyRead);
    for (auto* p : processor.getParameters())
    {
        // Parameters without a range have nothing to show in these columns and are left out.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto& range = ranged->getNormalisableRange();
        // getDefaultValue is normalised to 0..1, so it is converted back to the parameter's own
        // scale. For a choice of three, a default of 0.5 becomes index 1.
        const float defaultValue = ranged->convertFrom0to1 (ranged->getDefaultValue());
        juce::String values;
        // Choice and bool parameters are ranged parameters too, so they are tested first.
        // Otherwise they would be printed as plain number ranges.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            values = choice->choices.joinIntoString ("|") + "  default " + choice->choices[(int) defaultValue];
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
            values = juce::String ("off|on  default ") + (defaultValue > 0.5f ? "on" : "off");
        else
            values = plainNumber (range.start) + ".." + plainNumber (range.end) + "  default " + plainNumber (defaultValue)
                   + (ranged->getLabel().isNotEmpty() ? " " + ranged->getLabel() : juce::String());
        // paddedRight never shortens its text. The two spaces added before padding keep the
        // columns apart even when an ID or value is longer than its column.
        std::cout << (ranged->getParameterID() + "  ").paddedRight (' ', 22) << (values + "  ").paddedRight (' ', 44)
                  << ranged->getName (64) << "\n";
    }
    return 0;
}

} // namespace odachron
