#include "plugin/KitProcessor.h"

#include "common/FiniteParamValues.h"

namespace
{
    /** JUCE's XML frame is a magic number, the text's length and the text. Its parser accepts a
        text cut off inside the closing tags, so a blob shorter than its declared length is
        refused here, before parsing. */
    bool isShorterThanItsFrame (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes < 8)
            return false;
        const auto declaredLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        return (juce::int64) sizeInBytes - 8 < (juce::int64) declaredLength;
    }
}

void KitProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = valueTreeState.copyState();
    state.setProperty ("presetName", presetManager.currentName, nullptr);
    state.appendChild (writeNotes(), nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KitProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (isShorterThanItsFrame (data, sizeInBytes))
        return;
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    presetManager.currentName = tree.getProperty ("presetName", "Init").toString();
    const auto notes = tree.getChildWithName ("NOTES");
    if (notes.isValid())
    {
        readNotes (notes);
        tree.removeChild (notes, nullptr);
    }
    common::dropNonFiniteParamValues (tree);
    valueTreeState.replaceState (tree);
}
