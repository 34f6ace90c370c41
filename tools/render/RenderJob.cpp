#include "RenderJob.h"

#include "BufferStats.h"
#include "NoteChoice.h"
#include "ProgressBar.h"

#include "common/WavFile.h"
#include "plugin/OfflineHost.h"
#include "plugin/PresetSelection.h"

#include <iostream>

namespace
{
    struct Job
    {
        juce::File output;
        juce::File stemsFolder;
        juce::String preset;
        OfflineRenderSettings settings;
        WavFormat format = WavFormat::pcm24;
        bool stems = false;
        bool quiet = false;
    };

    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    juce::String checkWritable (const juce::File& file)
    {
        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory())
            return "cannot write " + file.getFullPathName() + ": folder does not exist";
        if (file.isDirectory() || ! folder.hasWriteAccess() || (file.exists() && ! file.hasWriteAccess()))
            return "cannot write " + file.getFullPathName();
        return {};
    }

    juce::String readJob (const CommandLine& options, const juce::String& defaultPreset, Job& job)
    {
        const auto output = options.value ("-o");
        if (! output || output->isEmpty())
            return "no output file given (-o <out.wav>)";
        job.output = fileFromArgument (*output);
        job.preset = options.value ("--preset").value_or (defaultPreset);
        job.quiet = options.has ("--quiet");

        juce::String error;
        const auto rate = numberOption (options, "--sample-rate", 48000.0, 8000.0, 384000.0, error);
        const auto block = numberOption (options, "--block-size", 512.0, 1.0, 65536.0, error);
        const auto tail = numberOption (options, "--tail-seconds", -1.0, 0.0, 3600.0, error);
        const auto tempo = numberOption (options, "--tempo", 120.0, 20.0, 999.0, error);
        if (error.isNotEmpty())
            return error;
        job.settings.sampleRate = rate;
        job.settings.blockSize = (int) block;
        job.settings.tailSeconds = tail;
        if (options.has ("--tempo"))
            job.settings.fixedTempo = tempo;

        const auto formatName = options.value ("--format").value_or ("pcm24");
        const auto format = wavFormatNamed (formatName);
        if (! format)
            return "--format must be pcm24 or float32, not '" + formatName + "'";
        job.format = *format;

        job.stems = options.has ("--stems");
        if (job.stems)
            job.stemsFolder = fileFromArgument (*options.value ("--stems"));
        return {};
    }

    // Checked before rendering, so a long render does not end in a failed write.
    juce::String prepareOutputs (const Job& job)
    {
        if (auto problem = checkWritable (job.output); problem.isNotEmpty())
            return problem;
        if (job.stems && ! job.stemsFolder.isDirectory() && job.stemsFolder.createDirectory().failed())
            return "cannot create the stems folder " + job.stemsFolder.getFullPathName();
        return {};
    }

    void printSummary (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const float peak = BufferStats::of (audio).peak;
        const auto dB = juce::Decibels::gainToDecibels (peak, -120.0f);
        std::cout << file.getFullPathName() << ": " << juce::String (audio.getNumSamples() / sampleRate, 2)
                  << " s, peak " << juce::String (peak, 3) << " (" << juce::String (dB, 1) << " dBFS)" << std::endl;
    }
}

juce::String renderLimitText()
{
    return "A render lasts at most " + juce::String ((int) (maxRenderSeconds / 60.0))
           + " minutes, from the start to the last event plus the tail; longer ones are refused.";
}

std::vector<CommandLine::Option> renderOptions()
{
    return {
        { "-o", true, "the WAV file to write; replaced only when complete" },
        { "--preset", true, "a preset name as 'presets' lists it, a preset file, or Init" },
        { "--sample-rate", true, "sample rate in Hz, 8000 to 384000 (48000)" },
        { "--block-size", true, "samples per processing block, 1 to 65536 (512)" },
        { "--tempo", true, "tempo in bpm the instrument hears instead of the file's" },
        { "--tail-seconds", true, "seconds rendered after the last event (the instrument's tail)" },
        { "--format", true, "pcm24 or float32 (pcm24)" },
        { "--stems", true, "also write one WAV per output into this folder" },
        notesOption(),
        { "--quiet", false, "print nothing but errors" },
    };
}

int renderPerformance (const MidiFileEvents& performance, const CommandLine& options, const juce::String& defaultPreset)
{
    Job job;
    if (auto error = readJob (options, defaultPreset, job); error.isNotEmpty())
        return reportError (error, 2);
    if (auto error = prepareOutputs (job); error.isNotEmpty())
        return reportError (error);

    KitProcessor processor;
    if (job.preset.isNotEmpty() && job.preset != "Init")
        if (auto error = selectPreset (processor, job.preset); error.isNotEmpty())
            return reportError (error + " (list them with: odachron-render presets)");
    if (auto error = applyNoteChoice (processor, options); error.isNotEmpty())
        return reportError (error);

    const double sampleRate = job.settings.sampleRate;
    const double mixShare = job.stems ? 0.5 : 1.0;
    ProgressBar progress (! job.quiet);

    OfflineHost host (processor, job.settings);
    if (auto error = host.checkRenderLength (performance); error.isNotEmpty())
        return reportError (error);
    auto mix = host.render (performance, OfflineHost::Outputs::mainOnly,
                            [&] (double f) { progress.update (f * mixShare); });
    trimTrailingSilence ({ &mix }, sampleRate);

    // The mix is rendered on Main alone; the stems come from a second pass with every own output on.
    std::vector<Stem> stems;
    if (job.stems)
    {
        stems = renderStems (processor, job.settings, performance,
                             [&] (double f) { progress.update (mixShare + f * (1.0 - mixShare)); });
        std::vector<juce::AudioBuffer<float>*> buffers;
        for (auto& stem : stems)
            buffers.push_back (&stem.audio);
        trimTrailingSilence (buffers, sampleRate);
    }
    progress.finish();

    // Nothing is written when any output went wrong, so no partial set of files is left.
    bool finite = allSamplesFinite (mix);
    for (const auto& stem : stems)
        finite = finite && allSamplesFinite (stem.audio);
    if (! finite)
        return reportError ("the render produced samples that are not finite numbers (NaN or infinity); nothing written");

    for (const auto& stem : stems)
        if (auto error = writeWav (job.stemsFolder.getChildFile (stem.name + ".wav"), stem.audio, sampleRate, job.format);
            error.isNotEmpty())
            return reportError (error);
    if (auto error = writeWav (job.output, mix, sampleRate, job.format); error.isNotEmpty())
        return reportError (error);

    if (! job.quiet)
    {
        printSummary (job.output, mix, sampleRate);
        if (job.stems)
            std::cout << stems.size() << " stems in " << job.stemsFolder.getFullPathName() << std::endl;
    }
    return 0;
}
