#include "plugin/KitProcessor.h"

#include "common/ParameterState.h"
#include "plugin/StateBlob.h"

void KitProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = common::parameterStateForSaving (valueTreeState);
    state.setProperty ("presetName", presetManager.currentName, nullptr);
    state.appendChild (writeNotes(), nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KitProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;
    const auto xml = xmlFromStateBlob (data, (size_t) sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType().toString()))
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    presetManager.currentName = tree.getProperty ("presetName", "Init").toString();
    if (const auto notes = tree.getChildWithName ("NOTES"); notes.isValid())
        readNotes (notes);
    common::applyParameterState (valueTreeState, tree);
}
