#include "Commands.h"
#include "RenderJob.h"

int runMidiCommand (const juce::StringArray& args)
{
    const auto options = renderOptions();
    const auto synopsis = "midi <file.mid> -o <out.wav> [options]";
    CommandLine line;
    if (const auto done = parseCommand (line, args, options, "midi", synopsis))
        return *done;
    if (line.positional.size() != 1)
        return fail (line.positional.isEmpty() ? juce::String ("no MIDI file given")
                                               : "unexpected argument '" + line.positional[1] + "'", 2);

    MidiFileEvents performance;
    if (auto error = readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (line.positional[0]), performance);
        error.isNotEmpty())
        return fail (error);

    return renderPerformance (performance, line, {});
}
