#include "plugin/KitProcessor.h"

#include "common/FiniteParamValues.h"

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
