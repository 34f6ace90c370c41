#include "plugin/OfflineHost.h"

#include "common/ParameterScheme.h"
#include "engine/TailTrim.h"
#include "plugin/PlainValue.h"

#include <cmath>

namespace
{
    class OfflinePlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override { return position; }

        void moveTo (juce::int64 sample, double sampleRate, double bpm)
        {
            position.setTimeInSamples (sample);
            position.setTimeInSeconds ((double) sample / sampleRate);
            position.setBpm (bpm);
            position.setIsPlaying (true);
        }

    private:
        PositionInfo position;
    };

    juce::AudioProcessor::BusesLayout layoutFor (const juce::AudioProcessor& processor, OfflineHost::Outputs outputs)
    {
        auto layout = processor.getBusesLayout();
        for (int i = 0; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference (i) = (i == 0 || outputs == OfflineHost::Outputs::everyBus)
                                                    ? juce::AudioChannelSet::stereo()
                                                    : juce::AudioChannelSet::disabled();
        return layout;
    }
}

OfflineHost::OfflineHost (KitProcessor& p, OfflineRenderSettings s) : processor (p), settings (s) {}

juce::int64 OfflineHost::renderLength (const MidiFileEvents& performance) const
{
    const double tail = settings.tailSeconds >= 0.0 ? settings.tailSeconds : processor.getTailLengthSeconds();
    const auto lastEvent = (juce::int64) std::llround (performance.endSeconds() * settings.sampleRate);
    return juce::jmax (lastEvent + 1, (juce::int64) std::llround ((performance.endSeconds() + tail) * settings.sampleRate));
}

juce::AudioBuffer<float> OfflineHost::render (const MidiFileEvents& performance, Outputs outputs,
                                              const RenderProgress& progress)
{
    const double sampleRate = settings.sampleRate;
    const int blockSize = juce::jmax (1, settings.blockSize);

    processor.setBusesLayout (layoutFor (processor, outputs));
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.replaceEngine (processor.kit.engineFactory (offlineEngineSeed));
    processor.prepareToPlay (sampleRate, blockSize);

    OfflinePlayHead playHead;
    processor.setPlayHead (&playHead);

    const auto total = renderLength (performance);
    const int channels = processor.getTotalNumOutputChannels();
    juce::AudioBuffer<float> result (channels, (int) total);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    size_t next = 0;
    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        const int length = (int) juce::jmin ((juce::int64) blockSize, total - start);
        block.setSize (channels, length, false, false, true);

        midi.clear();
        for (; next < performance.events.size(); ++next)
        {
            const auto at = (juce::int64) std::llround (performance.events[next].seconds * sampleRate);
            if (at >= start + length)
                break;
            midi.addEvent (performance.events[next].message, (int) juce::jmax ((juce::int64) 0, at - start));
        }

        const double seconds = (double) start / sampleRate;
        playHead.moveTo (start, sampleRate, settings.fixedTempo.value_or (performance.bpmAt (seconds)));
        processor.processBlock (block, midi);

        for (int ch = 0; ch < channels; ++ch)
            result.copyFrom (ch, (int) start, block, ch, 0, length);
        if (progress)
            progress ((double) (start + length) / (double) total);
    }

    processor.setPlayHead (nullptr);
    processor.releaseResources();
    return result;
}

std::vector<Stem> renderStems (KitProcessor& processor, const OfflineRenderSettings& settings,
                               const MidiFileEvents& performance, const RenderProgress& progress)
{
    for (const auto& pad : processor.kit.pads)
        setPlainValue (processor.valueTreeState, pad.ownOutParamId, 1.0f);
    setPlainValue (processor.valueTreeState, common::masterId::reverbOwnOut, 1.0f);

    OfflineHost host (processor, settings);
    const auto all = host.render (performance, OfflineHost::Outputs::everyBus, progress);

    std::vector<Stem> stems;
    for (int bus = 1; bus < processor.getBusCount (false); ++bus)
    {
        Stem stem { processor.outputName (bus - 1), juce::AudioBuffer<float> (2, all.getNumSamples()) };
        const int first = processor.getChannelIndexInProcessBlockBuffer (false, bus, 0);
        for (int ch = 0; ch < 2; ++ch)
            stem.audio.copyFrom (ch, 0, all, first + ch, 0, all.getNumSamples());
        stems.push_back (std::move (stem));
    }
    return stems;
}

void trimTrailingSilence (std::vector<juce::AudioBuffer<float>*> buffers, double sampleRate)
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
