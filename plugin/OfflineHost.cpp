#include "plugin/OfflineHost.h"

#include "common/ParameterScheme.h"
#include "engine/TailTrim.h"
#include "plugin/FixedPlayHead.h"
#include "plugin/PlainValue.h"

#include <cmath>

namespace
{
    /** Appends an event behind every event already in the buffer, in the buffer's own layout
        (sample position, size, bytes). MidiBuffer::addEvent searches the buffer from its start
        for every event it adds, so a block of n events took n * n / 2 steps that way. The
        events must come in time order. */
    void appendInOrder (juce::MidiBuffer& buffer, const juce::MidiMessage& message, int samplePosition)
    {
        const int size = message.getRawDataSize();
        if (size <= 0 || size > 0xffff) // addEvent refuses these too
            return;
        juce::uint8 header[sizeof (juce::int32) + sizeof (juce::uint16)];
        juce::writeUnaligned<juce::int32> (header, samplePosition);
        juce::writeUnaligned<juce::uint16> (header + sizeof (juce::int32), (juce::uint16) size);
        buffer.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
        buffer.data.addArray (message.getRawData(), size);
    }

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

double OfflineHost::tailSeconds() const
{
    return settings.tailSeconds >= 0.0 ? settings.tailSeconds : processor.getTailLengthSeconds();
}

juce::String OfflineHost::checkRenderLength (const MidiFileEvents& performance) const
{
    if (! (settings.sampleRate > 0.0 && settings.sampleRate <= maxSampleRate))
        return "the sample rate must be above 0 and at most " + juce::String ((int) maxSampleRate) + " Hz";
    const double seconds = performance.endSeconds() + tailSeconds();
    if (! (seconds <= maxRenderSeconds))
        return "the render would last " + (std::isfinite (seconds) ? juce::String (seconds / 60.0, 1) + " minutes" : juce::String ("for ever"))
               + "; at most " + juce::String ((int) (maxRenderSeconds / 60.0)) + " are rendered";
    return {};
}

juce::int64 OfflineHost::renderLength (const MidiFileEvents& performance) const
{
    if (checkRenderLength (performance).isNotEmpty())
        return 0;
    const auto lastEvent = (juce::int64) std::llround (performance.endSeconds() * settings.sampleRate);
    return juce::jmax (lastEvent + 1, (juce::int64) std::llround ((performance.endSeconds() + tailSeconds()) * settings.sampleRate));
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

    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);

    // Checked, so it fits an int: at most maxRenderSeconds at maxSampleRate.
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
            appendInOrder (midi, performance.events[next].message, (int) juce::jmax ((juce::int64) 0, at - start));
        }

        const double seconds = (double) start / sampleRate;
        playHead.bpm = settings.fixedTempo.value_or (performance.bpmAt (seconds));
        playHead.moveTo (start, sampleRate);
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
