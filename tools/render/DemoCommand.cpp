#include "Commands.h"
#include "RenderJob.h"

#include "kit/DemoGroove.h"

#include <iostream>

int runDemoCommand (const juce::StringArray& args)
{
    auto options = renderOptions();
    options.insert (options.end() - 2, { "--midi-out", nullptr, true, "also write the groove as a MIDI file" });
    const auto synopsis = "demo -o <out.wav> [--midi-out <file.mid>] [options]\n\n"
                          "Renders the built-in demo groove (preset '" + demoGroovePreset() + "' unless --preset is given).";
    CommandLine line;
    if (const auto done = parseCommand (line, args, options, "demo", synopsis))
        return *done;
    if (! line.positional.isEmpty())
        return fail ("unexpected argument '" + line.positional[0] + "'", 2);

    const auto groove = demoGrooveMidiFile();
    if (line.has ("--output") || ! line.has ("--midi-out"))
        if (const int result = renderPerformance (eventsFromMidiFile (groove), line, demoGroovePreset()); result != 0)
            return result;

    if (line.has ("--midi-out"))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (line.value ("--midi-out"));
        if (auto error = writeMidiFile (file, groove); error.isNotEmpty())
            return fail (error);
        if (! line.has ("--quiet"))
            std::cout << file.getFullPathName() << ": the demo groove as a MIDI file" << std::endl;
    }
    return 0;
}
