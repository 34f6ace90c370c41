/*
 * Turns the text of --notes into a note map for the processor, a file to read or a phrase for
 * messages. The words kit and user are matched exactly, and other text is a path relative to the
 * working directory. The functions must agree on this split, so a new keyword has to be added to
 * each of them. A file that is itself called kit can be given as ./kit.
 */
#include "NoteChoice.h"

#include "common/files/XmlGuard.h"

namespace
{
    const char* const kitChoice = "kit";
    const char* const userChoice = "user";
}

CommandLine::Option notesOption()
{
    return { "--notes", true, "kit (the kit's default notes, the default), user (your saved default) or a NOTES file" };
}

juce::String noteChoiceOf (const CommandLine& line)
{
    return line.value ("--notes").value_or (kitChoice);
}

juce::String applyNoteChoice (KitProcessor& processor, const juce::String& choice)
{
    // Each choice starts from the kit's notes, so nothing remains of an earlier map and a file
    // that is not accepted leaves the defaults in force.
    processor.resetNotesToDefaults();
    if (choice == kitChoice)
        return {};

    // The saved default applies as the plug-in applies it: a missing or unreadable file leaves
    // the kit's notes.
    if (choice == userChoice)
    {
        if (const auto xml = parseGuardedXmlFile (processor.defaultNotesFile()))
            processor.readNotes (juce::ValueTree::fromXml (*xml));
        return {};
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (choice);
    if (! file.existsAsFile())
        return "no such notes file: " + file.getFullPathName();
    // readNotes takes only a NOTES tree, and counts the map as changed when it took one.
    const int version = processor.noteMapVersion.load();
    if (const auto xml = parseGuardedXmlFile (file))
        processor.readNotes (juce::ValueTree::fromXml (*xml));
    // An unchanged count covers both failures: XML that could not be parsed, where readNotes is
    // not called, and a tree that it did not take.
    if (processor.noteMapVersion.load() == version)
        return "not a note map (a NOTES file, as DefaultNotes.xml is): " + file.getFullPathName();
    return {};
}

std::optional<juce::File> noteChoiceFile (const KitProcessor& processor, const juce::String& choice)
{
    // The kit's notes are built in, so there is no file to name.
    if (choice == kitChoice)
        return std::nullopt;
    return choice == userChoice ? processor.defaultNotesFile() : juce::File::getCurrentWorkingDirectory().getChildFile (choice);
}

juce::String noteChoiceText (const juce::String& choice)
{
    if (choice == kitChoice)
        return "the kit's default notes";
    if (choice == userChoice)
        return "your saved default notes";
    return "the notes of " + juce::File::getCurrentWorkingDirectory().getChildFile (choice).getFullPathName();
}
