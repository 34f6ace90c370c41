/*
 * Builds one text from a processor's parameters, its editor controls and hashes of its saved
 * state, so that two versions can be compared line by line. describeParameters drives it: it walks
 * the parameters, lets describeGroups list each page and the master controls, then records the
 * state at the defaults and after each factory preset. All of it uses one processor, so the
 * default state has to be read before the first preset is selected.
 */
#include "GoldenParameters.h"

#include "common/plugin/MasterParameters.h"
#include "plugin/KitProcessor.h"
#include "plugin/PresetSelection.h"

#include <stdexcept>

namespace
{
    // Puts the size beside the hash, so that a state which grew or shrank can be told from one
    // whose values changed.
    juce::String hashOf (const juce::MemoryBlock& bytes)
    {
        uint64_t hash = 14695981039346656037ull;
        for (size_t i = 0; i < bytes.getSize(); ++i)
            hash = (hash ^ (uint8_t) bytes[i]) * 1099511628211ull;
        return juce::String (bytes.getSize()) + " bytes, FNV-1a "
               + juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
    }

    juce::String stateOf (KitProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return hashOf (state);
    }
}

namespace
{
    // Writes one line per control, with its targets appended to that line. The kit's pages and the
    // master groups share this format and differ only in the page text.
    void describeGroups (juce::String& text, const juce::String& page, const std::vector<std::vector<GroupSpec>>& rows)
    {
        for (const auto& row : rows)
            for (const auto& group : row)
                for (const auto& control : group.controls)
                {
                    text << "page " << page << " | " << group.title << " | " << control.kind << " " << control.paramId
                         << " | " << control.label << " | " << control.tooltip;
                    for (const auto& target : control.targets)
                        text << " | " << target.paramId << " " << target.label;
                    text << "\n";
                }
    }
}

juce::String describeParameters()
{
    KitProcessor processor;
    juce::String text;
    for (auto* parameter : processor.getParameters())
    {
        // The range, step count and default below come from RangedAudioParameter; a parameter of
        // another kind stops the description with an exception instead of being left out.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            throw std::runtime_error ("a parameter without a range");
        const auto& range = ranged->getNormalisableRange();
        text << ranged->paramID << " | " << ranged->getName (100) << " | '" << ranged->getLabel() << "' | "
             << range.start << ".." << range.end << " step " << range.interval << " skew " << range.skew
             << " | default " << range.convertFrom0to1 (ranged->getDefaultValue()) << " | steps "
             << ranged->getNumSteps() << (ranged->isDiscrete() ? " discrete" : "")
             << (ranged->isBoolean() ? " boolean" : "") << " |";
        // Each position is turned into text and that text parsed back, which shows rounding in the
        // display as well as changes in the parser. Both ends are included.
        for (const float position : { 0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 0.9f, 1.0f })
        {
            const auto valueText = ranged->getText (position, 100);
            text << " " << valueText << " <- " << ranged->getValueForText (valueText) << ";";
        }
        text << "\n";
    }
    for (size_t page = 0; page < processor.kit.pages.size(); ++page)
        describeGroups (text, juce::String ((int) page), processor.kit.pages[page].rows);
    describeGroups (text, "master", common::masterGroups());
    text << "state, defaults: " << stateOf (processor) << "\n";
    for (const auto& preset : processor.kit.factoryPresets)
    {
        const auto name = "Factory/" + juce::String (preset.name);
        // A preset that cannot be selected throws, since going on would record the previous state
        // under this preset's name.
        if (const auto error = selectPreset (processor, name); error.isNotEmpty())
            throw std::runtime_error (error.toStdString());
        text << "state, " << name << ": " << stateOf (processor) << "\n";
    }
    return text;
}
