#pragma once

#include "engine/render/TailTrim.h"
#include "plugin/OfflineHost.h"

/** Renders held whole, for the tests: stems as separate buffers and the trim of a render in
    memory, which the renderer's files (written as they are rendered) must equal. */

/** One stereo stem, named after its output. */
struct Stem
{
    juce::String name;
    juce::AudioBuffer<float> audio;
};

/** Renders with every output on its own bus (routeEveryOutputToItsBus) and returns one stem
    per output after Main, in bus order. Leaves the own outputs on. */
inline std::vector<Stem> renderStems (KitProcessor& processor, const OfflineRenderSettings& settings,
                                      const MidiFileEvents& performance)
{
    const auto outputs = routeEveryOutputToItsBus (processor);
    const auto all = OfflineHost (processor, settings).render (performance, OfflineHost::Outputs::everyBus);
    std::vector<Stem> stems;
    for (const auto& output : outputs)
    {
        Stem stem { output.name, juce::AudioBuffer<float> (2, all.getNumSamples()) };
        for (int ch = 0; ch < 2; ++ch)
            stem.audio.copyFrom (ch, 0, all, output.firstChannel + ch, 0, all.getNumSamples());
        stems.push_back (std::move (stem));
    }
    return stems;
}

/** Cuts trailing silence as single hits are cut (10 ms after the last audible sample of any of
    the buffers, then a short fade) and gives every buffer that common length. */
inline void trimTrailingSilence (std::vector<juce::AudioBuffer<float>*> buffers, double sampleRate)
{
    int length = 0;
    for (const auto* buffer : buffers)
        length = juce::jmax (length, tailTrim::trimmedLength (*buffer, buffer->getNumSamples(), sampleRate));
    for (auto* buffer : buffers)
    {
        buffer->setSize (buffer->getNumChannels(), juce::jmin (length, buffer->getNumSamples()), true);
        tailTrim::fadeOut (*buffer, buffer->getNumSamples());
    }
}
