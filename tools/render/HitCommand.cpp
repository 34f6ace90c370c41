/*
 * Renders a single hit of one pad to a WAV file. The command checks its arguments before it builds
 * a KitProcessor, then applies the preset, then the --set values, and passes the finished buffer
 * from renderHit to writeWav. Errors in the command line end with status 2, while a preset that
 * cannot be selected or a file that cannot be written ends with status 1. Each error is returned
 * as soon as it is found, so a failed setting means that nothing is rendered.
 */
#include "BufferStats.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PadArgument.h"
#include "ParameterSettings.h"

#include "common/files/WavFile.h"
#include "kit/plugin/KitDefinition.h"
#include "plugin/KitProcessor.h"
#include "plugin/PresetSelection.h"

#include <iostream>
#include <optional>
#include <vector>

namespace
{
    // Passed to parseCommand, which refuses undeclared options. The values in brackets are help
    // text only: the defaults that apply are the fallbacks in runHitCommand, so change both
    // together.
    const std::vector<CommandLine::Option> options {
        { "--pad", true, "pad index (0 is the first), name or id, e.g. 0, O-daiko or odaiko" },
        { "-o", true, "the WAV file to write; replaced only when complete" },
        { "--preset", true, "a preset name as 'presets' lists it, a preset file, or Init (Init)" },
        { "--set", true, "id=value, as 'params' lists it: 2200, 2200Hz, 2.2 kHz, L20, 1/8, on; repeatable" },
        { "--no-reverb", false, "render the dry hit, without the shared reverb" },
        { "--sample-rate", true, "sample rate in Hz, 8000 to 384000 (44100)" },
        { "--block-size", true, "1 to 65536, as midi takes it; a hit is one offline pass, so no sample changes" },
        { "--tail-seconds", true, "longest rendering after the hit, above 0 and at most 600 (12)" },
        { "--max-seconds", true, "the same as --tail-seconds" },
        { "--format", true, "pcm24 or float32 (pcm24)" },
        { "--quiet", false, "print nothing but errors" },
    };

    const char* const synopsis =
        "hit --pad <index or name> -o <file.wav> [options]\n"
        "\n"
        "Renders one full-velocity hit of one pad (Living off, no roll) as the plug-in's editor\n"
        "does, and writes it as a stereo WAV file. Prints one line: pad name, frames, peak and RMS.\n"
        "--set values are applied after --preset; a value outside the parameter's range is refused.";

    // For a command line that must be corrected: status 2, with the command named in the message.
    int usageError (const juce::String& message)
    {
        return reportError (message, 2, "hit");
    }

    // For work that failed although the command line could be read: status 1.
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
        return usageError ("--pad is required (try: odachron-render hit --help)");
    if (! outputPath || outputPath->isEmpty())
        return usageError ("-o <file.wav> is required (try: odachron-render hit --help)");

    // Shared by the numberOption calls below. Each one fills it only while it is empty, so the
    // first bad number is reported and a single check after the last call is enough.
    juce::String error;
    const auto sampleRate = numberOption (line, "--sample-rate", 44100.0, 8000.0, 384000.0, error);
    // The result is dropped on purpose, since the block size changes no sample of a hit. The call
    // still refuses a value outside 1 to 65536.
    numberOption (line, "--block-size", 512.0, 1.0, 65536.0, error);
    // Two names for one setting. --tail-seconds wins when both are given: with --max-seconds 5
    // --tail-seconds 3 the tail is 3 seconds. The chosen name also appears in the error message.
    const auto tailName = line.has ("--tail-seconds") ? "--tail-seconds" : "--max-seconds";
    // The last argument excludes the minimum, so 0 is refused while 0.5 and 600 are accepted.
    const auto tailSeconds = numberOption (line, tailName, 12.0, 0.0, 600.0, error, true);
    if (error.isNotEmpty())
        return usageError (error);

    const auto formatText = line.value ("--format").value_or ("pcm24");
    const auto format = wavFormatNamed (formatText);
    if (! format)
        return usageError ("--format must be pcm24 or float32, not '" + formatText + "'");

    const auto pad = findPad (kitDefinition(), *padText);
    if (! pad)
        return usageError ("unknown pad '" + *padText + "' (list them with: odachron-render pads)");

    KitProcessor processor;
    // Init is not looked up as a preset: the processor simply stays as constructed, the same as
    // without --preset.
    if (const auto preset = line.value ("--preset"); preset && *preset != "Init")
        if (const auto problem = selectPreset (processor, *preset); problem.isNotEmpty())
            return fail (problem + " (list them with: odachron-render presets)");

    const bool quiet = line.has ("--quiet");
    // Runs after the preset so that these values override it. Settings are applied in the order
    // given, and a refused one stops the command before rendering. A warning does not stop it, and
    // --quiet hides warnings but not errors.
    for (const auto& setting : line.values ("--set"))
    {
        juce::String warning;
        if (const auto problem = applyParameterSetting (processor.valueTreeState, setting, warning); problem.isNotEmpty())
            return usageError (problem);
        if (warning.isNotEmpty() && ! quiet)
            std::cerr << "odachron-render hit: warning: " << warning << "\n";
    }

    // The switch is negative and the argument positive: without --no-reverb, has returns false and
    // renderHit receives true.
    const auto buffer = processor.renderHit (*pad, ! line.has ("--no-reverb"), sampleRate, tailSeconds);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (*outputPath);
    if (const auto problem = writeWav (file, buffer, sampleRate, *format); problem.isNotEmpty())
        return fail (problem);

    if (! quiet)
    {
        const auto stats = BufferStats::of (buffer);
        std::cout << processor.kit.pads[(size_t) *pad].name << ": " << buffer.getNumSamples() << " frames, peak "
                  << juce::String (stats.peak, 4) << ", RMS " << juce::String (stats.rms, 4) << "\n";
    }
    return 0;
}
