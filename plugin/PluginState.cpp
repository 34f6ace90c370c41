#include "plugin/KitProcessor.h"

#include "common/plugin/ParameterState.h"
#include "plugin/StateBlob.h"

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
