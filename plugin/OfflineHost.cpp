/*
 * Renders a performance through the processor in fixed blocks, faster or slower than real time.
 * The length is settled first: a refused performance counts 0 frames, so the block loop never
 * starts. renderBlocks then sets up the processor, feeds each block its events and tempo and hands
 * the audio to a sink; render is the same run with a sink that copies into one buffer. For
 * separate stems, routeEveryOutputToItsBus has to run before an everyBus render.
 */
#include "plugin/OfflineHost.h"

#include "common/ParameterScheme.h"
#include "plugin/FixedPlayHead.h"
#include "plugin/PlainValue.h"

#include <cmath>
#include <limits>

namespace odachron
{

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
        // Each record is a 4-byte position, a 2-byte size and the message bytes, so a 3-byte
        // note-on takes 9. The size field is why longer messages than 0xffff bytes cannot be
        // stored.
        juce::writeUnaligned<juce::int32> (header, samplePosition);
        juce::writeUnaligned<juce::uint16> (header + sizeof (juce::int32), (juce::uint16) size);
        // The cast selects the overload taking a pointer and a count; a plain array could match
        // the one taking a container and a start index.
        buffer.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
        buffer.data.addArray (message.getRawData(), size);
    }

    juce::AudioProcessor::BusesLayout layoutFor (const juce::AudioProcessor& processor, OfflineHost::Outputs outputs)
    {
        auto layout = processor.getBusesLayout();
        // Bus 0 is Main and stays stereo in both modes. Input buses keep the processor's current
        // layout.
        for (int i = 0; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference (i) = (i == 0 || outputs == OfflineHost::Outputs::everyBus)
                                                    ? juce::AudioChannelSet::stereo()
                                                    : juce::AudioChannelSet::disabled();
        return layout;
    }
}

juce::String renderLengthProblem (const MidiFileEvents& performance, const OfflineRenderSettings& settings,
                                  double processorTailSeconds)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (! (settings.sampleRate > 0.0 && settings.sampleRate <= maxSampleRate))
        return "the sample rate must be above 0 and at most " + juce::String ((int) maxSampleRate) + " Hz";
    const double tail = settings.tailSeconds >= 0.0 ? settings.tailSeconds : processorTailSeconds;
    const double seconds = performance.endSeconds() + tail;
    if (! (seconds <= maxRenderSeconds))
    {
        // Rounded up, so a refused length never reads as the limit itself.
        const auto hours = std::ceil (seconds / 360.0) / 10.0;
        // 86401 seconds reads as 24.1 hours. An infinite or NaN length has no figure to show and
        // reads as "for ever".
        return "the render would last " + (std::isfinite (hours) ? juce::String (hours, 1) + " hours" : juce::String ("for ever"))
               + "; at most " + juce::String ((int) (maxRenderSeconds / 3600.0)) + " are rendered";
    }
    return {};
}

juce::int64 renderedFrames (const MidiFileEvents& performance, const OfflineRenderSettings& settings,
                            double processorTailSeconds)
{
    if (renderLengthProblem (performance, settings, processorTailSeconds).isNotEmpty())
        return 0;
    const double tail = settings.tailSeconds >= 0.0 ? settings.tailSeconds : processorTailSeconds;
    const auto lastEvent = (juce::int64) std::llround (performance.endSeconds() * settings.sampleRate);
    // The last event needs a frame of its own even without a tail: at 1 second and 48000 Hz it
    // falls on frame 48000, so 48001 frames are rendered.
    return juce::jmax (lastEvent + 1, (juce::int64) std::llround ((performance.endSeconds() + tail) * settings.sampleRate));
}

// Only a reference to the processor is kept, so it must outlive this host.
OfflineHost::OfflineHost (KitProcessor& p, OfflineRenderSettings s) : processor (p), settings (s) {}

juce::String OfflineHost::checkRenderLength (const MidiFileEvents& performance) const
{
    return renderLengthProblem (performance, settings, processor.getTailLengthSeconds());
}

juce::int64 OfflineHost::renderLength (const MidiFileEvents& performance) const
{
    return renderedFrames (performance, settings, processor.getTailLengthSeconds());
}

bool OfflineHost::renderBlocks (const MidiFileEvents& performance, Outputs outputs, const RenderedBlockSink& sink,
                                const RenderProgress& progress)
{
    const double sampleRate = settings.sampleRate;
    // A block size of 0 would keep the loop below from ever advancing.
    const int blockSize = juce::jmax (1, settings.blockSize);

    // The order matters: the layout decides the channel count read below, and the engine is
    // replaced before prepareToPlay so that preparation meets the new one.
    processor.setBusesLayout (layoutFor (processor, outputs));
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.replaceEngine (processor.kit.engineFactory (offlineEngineSeed));
    processor.prepareToPlay (sampleRate, blockSize);

    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);

    const auto total = renderLength (performance);
    const int channels = processor.getTotalNumOutputChannels();
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    size_t next = 0;
    bool complete = true;
    for (juce::int64 start = 0; start < total && complete; start += blockSize)
    {
        const int length = (int) juce::jmin ((juce::int64) blockSize, total - start);
        // The last block may be shorter: 1000 frames in blocks of 512 give 512 and 488. The final
        // argument keeps the allocated memory when the size shrinks.
        block.setSize (channels, length, false, false, true);

        midi.clear();
        for (; next < performance.events.size(); ++next)
        {
            // Rounded as in renderedFrames, so the last event always lies inside the render. At
            // 48000 Hz an event at 0.02 seconds is frame 960, offset 448 in the block starting at
            // 512. Events beyond the block wait, as next keeps its place between blocks.
            const auto at = (juce::int64) std::llround (performance.events[next].seconds * sampleRate);
            if (at >= start + length)
                break;
            appendInOrder (midi, performance.events[next].message, (int) juce::jmax ((juce::int64) 0, at - start));
        }

        const double seconds = (double) start / sampleRate;
        // The tempo is taken at the block's start, so a change inside a block is reported from the
        // next one on.
        playHead.bpm = settings.fixedTempo.value_or (performance.bpmAt (seconds));
        playHead.moveTo (start, sampleRate);
        processor.processBlock (block, midi);

        complete = sink (block, start);
        if (progress)
            progress ((double) (start + length) / (double) total);
    }

    // The play head is a local object, so the processor must let go of it before this function
    // returns.
    processor.setPlayHead (nullptr);
    processor.releaseResources();
    return complete;
}

juce::AudioBuffer<float> OfflineHost::render (const MidiFileEvents& performance, Outputs outputs,
                                              const RenderProgress& progress)
{
    const auto total = renderLength (performance);
    // Buffer lengths and copy positions are ints, so a longer render cannot be held in one buffer.
    if (total > std::numeric_limits<int>::max())
        return {};
    juce::AudioBuffer<float> result;
    renderBlocks (performance, outputs, [&result, total] (const juce::AudioBuffer<float>& block, juce::int64 start)
    {
        if (start == 0) // the channels are those of the layout the render set
            result.setSize (block.getNumChannels(), (int) total);
        for (int ch = 0; ch < result.getNumChannels(); ++ch)
            result.copyFrom (ch, (int) start, block, ch, 0, block.getNumSamples());
        return true;
    }, progress);
    return result;
}

std::vector<StemChannels> routeEveryOutputToItsBus (KitProcessor& processor)
{
    // An enabled bus alone does not move a pad: routing follows these parameters, and a pad whose
    // own output is off still plays into Main.
    for (const auto& pad : processor.kit.pads)
        setPlainValue (processor.valueTreeState, pad.ownOutParamId, 1.0f);
    setPlainValue (processor.valueTreeState, common::masterId::reverbOwnOut, 1.0f);

    // The channel indices are those of the layout the render sets.
    processor.setBusesLayout (layoutFor (processor, OfflineHost::Outputs::everyBus));
    std::vector<StemChannels> stems;
    // Bus 0 is Main, so output names lag the bus number by one: bus 3 carries outputName (2).
    for (int bus = 1; bus < processor.getBusCount (false); ++bus)
        stems.push_back ({ processor.outputName (bus - 1), processor.getChannelIndexInProcessBlockBuffer (false, bus, 0) });
    return stems;
}

} // namespace odachron
