#include "plugin/KitProcessor.h"

#include "common/plugin/ParameterState.h"
#include "common/files/XmlGuard.h"

namespace
{
    /** The XML element inside a state blob as juce::AudioProcessor::copyXmlToBinary frames it (a
        magic number, the text's length, the UTF-8 text and a NUL), parsed through the XML guard.
        nullptr for an empty, foreign or truncated blob, or text the guard refuses. */
    std::unique_ptr<juce::XmlElement> xmlFromStateBlob (const void* data, size_t sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356;
        constexpr size_t headerBytes = 8;

        if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magic)
            return nullptr;

        // A text shorter than its declared length was cut off: JUCE's own reader would take the
        // part that is there.
        const size_t length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length == 0 || length > sizeInBytes - headerBytes)
            return nullptr;

        const auto* text = static_cast<const char*> (data) + headerBytes;
        size_t used = length;
        while (used > 0 && text[used - 1] == 0) // a writer that counted the terminating NUL
            --used;
        return parseGuardedXml (text, used);
    }
}

// Hosts call these on any thread, also while the editor or another thread loads a preset.
void KitProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::unique_lock lock (presetManager.stateHandOver);
    auto state = common::parameterStateForSaving (valueTreeState);
    state.setProperty ("presetName", presetManager.currentName(), nullptr);
    lock.unlock();
    state.appendChild (writeNotes(), nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KitProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;
    const auto xml = xmlFromStateBlob (data, (size_t) sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (presetManager.stateType.toString()))
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    const std::scoped_lock lock (presetManager.stateHandOver);
    presetManager.setCurrentName (tree.getProperty ("presetName", "Init").toString());
    if (const auto notes = tree.getChildWithName ("NOTES"); notes.isValid())
        readNotes (notes);
    common::applyParameterState (valueTreeState, tree);
}
