#include "Commands.h"
#include "NoteChoice.h"
#include "RenderJob.h"

#include "kit/DemoGroove.h"

#include <iostream>

int runDemoCommand (const juce::StringArray& args)
{
    auto options = renderOptions();
    options.push_back ({ "--midi-out", true, "also write the groove as a MIDI file" });
    CommandLine line;
    if (const auto done = parseCommand (line, nullptr, args, options, "demo",
                                        "demo -o <out.wav> [--midi-out <file.mid>] [options]\n\n"
                                        "Renders the built-in demo groove (preset '" + demoGroovePreset()
                                            + "' unless --preset is given). The same sound from its MIDI file:\n"
                                              "odachron-render midi demo.mid -o demo.wav --preset '" + demoGroovePreset() + "'\n"
                                            + renderLimitText()))
        return *done;

    const auto groove = demoGrooveMidiFile();
    const auto midiOut = line.value ("--midi-out");
    if (line.has ("-o") || ! midiOut)
    {
        if (const int result = renderPerformance (eventsFromMidiFile (groove), line, demoGroovePreset()); result != 0)
            return result;
        if (! line.has ("--quiet"))
            std::cout << "the demo groove, with preset '" << line.value ("--preset").value_or (demoGroovePreset())
                      << "' and " << noteChoiceText (line) << std::endl;
    }

    if (midiOut)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (*midiOut);
        if (auto error = writeMidiFile (file, groove); error.isNotEmpty())
            return reportError (error);
        if (! line.has ("--quiet"))
            std::cout << file.getFullPathName() << ": the demo groove as a MIDI file" << std::endl;
    }
    return 0;
}
