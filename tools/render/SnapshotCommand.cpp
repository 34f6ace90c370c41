#include "CommandLine.h"
#include "Commands.h"
#include "NoteChoice.h"
#include "PadArgument.h"

#include "common/files/PendingFile.h"
#include "editor/KitEditor.h"
#include "plugin/PresetSelection.h"

#include <cstdlib>
#include <iostream>

namespace
{
    /** The editor as it looks after its first tick with pad selected (preview drawn, no flash),
        drawn again at scale: every line and letter at the new size, not an enlarged picture. */
    juce::Image editorPicture (KitProcessor& processor, int pad, float scale)
    {
        KitEditor editor (processor);
        editor.selectPad (pad);
        editor.poll();
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    }
}

int runSnapshotCommand (const juce::StringArray& args)
{
    const std::vector<CommandLine::Option> options {
        { "-o", true, "the PNG file to write; replaced only when complete" },
        { "--pad", true, "the selected pad: index (0 is the first), name or id (default 0)" },
        { "--preset", true, "a preset name as 'presets' lists it, or a preset file (default: Init)" },
        { "--scale", true, "the size as a factor of the editor's own, 0.5 to 2 (default 1; 2 gives 2200 x 1564)" },
        notesOption(),
    };
    CommandLine line;
    if (const auto done = parseCommand (line, nullptr, args, options, "snapshot",
                                        "snapshot -o <editor.png> [--pad <pad>] [--preset <name>] [--scale <factor>]\n\n"
                                        "Draws the plug-in's editor, with the pad selected and its preview\n"
                                        "rendered, into a PNG file. Needs no display, and writes nothing into\n"
                                        "your folders."))
        return *done;

    const auto output = line.value ("-o");
    if (! output || output->isEmpty())
        return reportError ("-o <editor.png> is required (try: odachron-render snapshot --help)", 2);

    juce::String scaleError;
    const auto scale = (float) numberOption (line, "--scale", 1.0, 0.5, 2.0, scaleError);
    if (scaleError.isNotEmpty())
        return reportError (scaleError, 2);

    // JUCE's desktop asks the gsettings program whether the desktop theme is dark, and gsettings
    // would create its dconf cache in the user's home. Its in-memory backend writes nothing; the
    // editor draws its own colours whatever the answer.
    setenv ("GSETTINGS_BACKEND", "memory", 1);
    KitProcessor processor (KitProcessor::UserFolders::onlyRead);
    const auto padText = line.value ("--pad").value_or ("0");
    const auto pad = findPad (processor.kit, padText);
    if (! pad)
        return reportError ("unknown pad '" + padText + "' (try: odachron-render pads)", 2);
    if (const auto preset = line.value ("--preset"))
        if (const auto error = selectPreset (processor, *preset); error.isNotEmpty())
            return reportError (error);
    if (const auto error = applyNoteChoice (processor, noteChoiceOf (line)); error.isNotEmpty())
        return reportError (error);

    const auto picture = editorPicture (processor, *pad, scale);
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (picture, png))
        return reportError ("cannot encode the picture as PNG");

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (*output);
    if (! writeFileAtomically (file, png.getData(), png.getDataSize()))
        return reportError ("cannot write " + file.getFullPathName());

    std::cout << file.getFullPathName() << ": " << picture.getWidth() << " x " << picture.getHeight()
              << ", " << processor.kit.pads[(size_t) *pad].name << " selected, preset "
              << processor.presetManager.currentName() << std::endl;
    return 0;
}
