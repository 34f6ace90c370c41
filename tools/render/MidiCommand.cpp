#include "Commands.h"
#include "RenderJob.h"

#include <iostream>

int runMidiCommand (const juce::StringArray& args)
{
    const auto options = renderOptions();
    const auto synopsis = "midi <file.mid> -o <out.wav> [options]";
    CommandLine line;
    if (auto error = line.parse (args, options); error.isNotEmpty())
        return fail (error + " (try: odachron-render midi --help)", 2);
    if (line.has ("--help"))
    {
        std::cout << usageText (synopsis, options);
        return 0;
    }
    if (line.positional.size() != 1)
        return fail (line.positional.isEmpty() ? juce::String ("no MIDI file given")
                                               : "unexpected argument '" + line.positional[1] + "'", 2);

    MidiFileEvents performance;
    if (auto error = readMidiFile (juce::File::getCurrentWorkingDirectory().getChildFile (line.positional[0]), performance);
        error.isNotEmpty())
        return fail (error);

    return renderPerformance (performance, line, {});
}
