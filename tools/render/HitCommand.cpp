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

namespace
{
    const char* const usage =
        "Usage: odachron-render hit --pad <index or name> [options] -o <file.wav>\n"
        "\n"
        "Renders one full-velocity hit of one pad (Living off, no roll) as the plug-in's\n"
        "editor does, and writes it as a stereo WAV file.\n"
        "\n"
        "Options:\n"
        "  --pad <index or name>      pad index (0 is the first), name or id, e.g. 0, O-daiko\n"
        "                             or odaiko\n"
        "  --no-reverb                render the dry hit, without the shared reverb\n"
        "  --sample-rate <Hz>         8000 to 384000 (default 44100)\n"
        "  --max-seconds <s>          longest rendering, above 0 and at most 600 (default 12)\n"
        "  --set <parameterId>=<v>    set a parameter in its own units (Hz, %, ms, dB, choice\n"
        "                             index, 0/1); clamped and snapped as a host would, with a\n"
        "                             warning when the value changed. Repeatable.\n"
        "  --format pcm24|float32     24-bit PCM (default) or 32-bit float\n"
        "  -o <file.wav>              the file to write; replaced only when complete\n"
        "  --help                     this text\n"
        "\n"
        "Prints one line: pad name, frames, peak and RMS.\n";

    int fail (const juce::String& message)
    {
        std::cerr << "odachron-render hit: " << message << "\n";
        return 1;
    }
}

int runHitCommand (const juce::StringArray& args)
{
    if (asksForHelp (args))
    {
        std::cout << usage;
        return 0;
    }

    CommandLine line;
    juce::String error;
    if (! line.parse (args, { { "--pad" }, { "--no-reverb", false }, { "--sample-rate" }, { "--max-seconds" },
                              { "--set" }, { "--format" }, { "-o" } }, error))
        return fail (error + " (try --help)");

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

    KitProcessor processor;
    const auto pad = findPad (processor.kit, *padText);
    if (! pad)
        return fail ("unknown pad '" + *padText + "'");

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
