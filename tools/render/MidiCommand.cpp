#include "Commands.h"
#include "RenderJob.h"

int runMidiCommand (const juce::StringArray& args)
{
    CommandLine line;
    juce::StringArray files;
    if (const auto done = parseCommand (line, &files, args, renderOptions(), "midi",
                                        "midi <file.mid> -o <out.wav> [options]\n\n"
                                        "Renders a MIDI file (type 0 or 1) through the instrument.\n"
                                            + renderLimitText()))
        return *done;
    if (files.size() != 1)
        return reportError (files.isEmpty() ? juce::String ("no MIDI file given")
                                            : "unexpected argument '" + files[1] + "'", 2);

    MidiFileEvents performance;
    if (auto error = readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (files[0]), performance);
        error.isNotEmpty())
        return reportError (error);

    return renderPerformance (performance, line, {});
}
