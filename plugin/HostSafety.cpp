// What the processor does when a host misbehaves: unusable sample rates, blocks longer than the
// plug-in wrapper prepared for, bus changes while audio runs, and the wrapper's own storage.
#include "plugin/KitProcessor.h"

#include <cmath>

namespace odachron
{

namespace
{
    // Above the highest rate hosts offer (768 kHz); the reverb's delay lines grow with the rate.
    constexpr double highestSampleRate = 768000.0;
    // MidiBuffer keeps each event as a time stamp, a size and its bytes; three for a note.
    constexpr int bytesPerShortEvent = (int) (sizeof (int32_t) + sizeof (uint16_t)) + 3;
}

bool KitProcessor::isUsableSampleRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 && sampleRate <= highestSampleRate;
}

void KitProcessor::makeRoomForBlock (juce::AudioBuffer<float>& buffer)
{
    // JUCE 7.0.5's VST3 wrapper hands the processor a buffer over its own scratch memory, which
    // holds the block length of the last setupProcessing whatever length the host's process
    // call gives, and after the block copies the host's outputs out of that same buffer. A
    // longer block is pointed at storage of our own first, so it renders whole; it grows only
    // for a block longer than any before, which a host that keeps its word never sends.
    const int numSamples = buffer.getNumSamples();
    if (wrapperType != wrapperType_VST3 || numSamples <= getBlockSize())
        return;
    const int numChannels = buffer.getNumChannels();
    if (longBlock.getNumChannels() < numChannels || longBlock.getNumSamples() < numSamples)
        longBlock.setSize (numChannels, numSamples);
    buffer.setDataToReferTo (longBlock.getArrayOfWritePointers(), numChannels, numSamples);
}

void KitProcessor::keepWrapperStorage (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The wrappers fill their MIDI buffer before each block; reserved once, for the densest
    // block this processor takes, it never has to grow there again.
    const bool wrapperBuffers = wrapperType == wrapperType_VST3 || wrapperType == wrapperType_LV2;
    if (wrapperBuffers && ! wrapperStorageReserved)
    {
        midi.ensureSize ((size_t) (maxMidiEventsPerBlock * bytesPerShortEvent));
        wrapperStorageReserved = true;
    }

    // JUCE 7.0.5's LV2 wrapper sizes its buffer to each block keeping the content, which
    // reallocates whenever a block is longer than the one before. Laid out again at the length
    // it was prepared for, in the memory it already has, the next block finds room.
    const int preparedLength = getBlockSize();
    if (wrapperType == wrapperType_LV2 && buffer.getNumSamples() < preparedLength)
        buffer.setSize (buffer.getNumChannels(), preparedLength, false, false, true);
}

bool KitProcessor::applyBusLayouts (const BusesLayout& layouts)
{
    // Hosts must change buses only while the plug-in is not prepared; one that does it from
    // another thread while audio runs would pull the channels from under the block.
    if (prepared.load() && layouts != getBusesLayout())
        return false;
    return juce::AudioProcessor::applyBusLayouts (layouts);
}

} // namespace odachron
