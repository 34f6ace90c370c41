#include "BufferStats.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PadArgument.h"
#include "ParameterSettings.h"

#include "common/WavFile.h"
#include "kit/KitDefinition.h"
#include "plugin/KitProcessor.h"

#include <iostream>
#include <optional>
#include <vector>

namespace
{
    const std::vector<CommandLine::Option> options {
        { "--pad", true, "pad index (0 is the first), name or id, e.g. 0, O-daiko or odaiko" },
        { "--no-reverb", false, "render the dry hit, without the shared reverb" },
        { "--sample-rate", true, "sample rate in Hz, 8000 to 384000 (44100)" },
        { "--max-seconds", true, "longest rendering, above 0 and at most 600 (12)" },
        { "--set", true, "id=value in the parameter's units (Hz, %, ms, dB, choice, 0/1); repeatable" },
        { "--format", true, "pcm24 or float32 (pcm24)" },
        { "-o", true, "the WAV file to write; replaced only when complete" },
    };

    const char* const synopsis =
        "hit --pad <index or name> [options] -o <file.wav>\n"
        "\n"
        "Renders one full-velocity hit of one pad (Living off, no roll) as the plug-in's editor\n"
        "does, and writes it as a stereo WAV file. Prints one line: pad name, frames, peak and RMS.";

    int fail (const juce::String& message)
    {
        return reportError (message, 1, "hit");
    }
}

int runHitCommand (const juce::StringArray& args)
{
    CommandLine line;
    if (const auto done = parseCommand (line, nullptr, args, options, "hit", synopsis, true))
        return *done;

    const auto padText = line.value ("--pad");
    const auto outputPath = line.value ("-o");
    if (! padText)
        return fail ("--pad is required (try --help)");
    if (! outputPath || outputPath->isEmpty())
        return fail ("-o <file.wav> is required (try --help)");

    auto invalid = [&line] (const char* name)
    {
        return fail ("invalid " + juce::String (name) + " '" + *line.value (name) + "'");
    };
    const auto sampleRate = line.number ("--sample-rate", 44100.0, 8000.0, 384000.0);
    if (! sampleRate)
        return invalid ("--sample-rate");
    const auto maxSeconds = line.number ("--max-seconds", 12.0, 0.0, 600.0, true);
    if (! maxSeconds)
        return invalid ("--max-seconds");

    const auto formatText = line.value ("--format").value_or ("pcm24");
    const auto format = wavFormatNamed (formatText);
    if (! format)
        return fail ("unknown --format '" + formatText + "' (pcm24 or float32)");

    const auto pad = findPad (kitDefinition(), *padText);
    if (! pad)
        return fail ("unknown pad '" + *padText + "'");

    KitProcessor processor;
    for (const auto& setting : line.values ("--set"))
    {
        juce::String warning;
        if (const auto problem = applyParameterSetting (processor.valueTreeState, setting, warning); problem.isNotEmpty())
            return fail (problem);
        if (warning.isNotEmpty())
            std::cerr << "odachron-render hit: warning: " << warning << "\n";
    }

    const auto buffer = processor.renderHit (*pad, ! line.has ("--no-reverb"), *sampleRate, *maxSeconds);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (*outputPath);
    if (const auto problem = writeWav (file, buffer, *sampleRate, *format); problem.isNotEmpty())
        return fail (problem);

    const auto stats = BufferStats::of (buffer);
    std::cout << processor.kit.pads[(size_t) *pad].name << ": " << buffer.getNumSamples() << " frames, peak "
              << juce::String (stats.peak, 4) << ", RMS " << juce::String (stats.rms, 4) << "\n";
    return 0;
}
