/*
 * Gives each preset test a real processor and short helpers for its folders, parameters and preset
 * files. SetUp wipes the product folder and starts a processor, and a test can call startProcessor
 * again with false to see how a later start treats the files already there. The processor is the
 * shared state: helpers reach through it, so references and pointers they return end with the next
 * start.
 */
#pragma once

#include "plugin/KitProcessor.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

namespace odachron
{

/** A real processor started on an empty product folder in the test HOME. */
class PresetFixture : public ::testing::Test
{
protected:
    void SetUp() override { startProcessor (true); }

    void startProcessor (bool cleanDisk)
    {
        // The old processor goes first, so it cannot touch the folder while it is deleted and two
        // never exist at once.
        processor.reset();
        if (cleanDisk)
            productFolder().deleteRecursively();
        processor = std::make_unique<KitProcessor>();
    }

    static juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    static juce::File productFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Corvalen/Taborix Odachron");
    }

    static juce::File presetsFolder() { return productFolder().getChildFile ("Presets"); }
    static juce::File factoryFolder() { return presetsFolder().getChildFile ("Factory"); }

    PresetManager& presets() { return processor->presetManager; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->valueTreeState.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // The parameter stores a normalised value from 0 to 1; this converts it to the unit used in
    // preset files, where odaikoTune is 58 by default.
    float plain (const juce::String& id) { auto& p = parameter (id); return p.convertFrom0to1 (p.getValue()); }
    void setPlain (const juce::String& id, float v) { setParameter (*processor, id, v); }
    float plainDefault (const juce::String& id) { auto& p = parameter (id); return p.convertFrom0to1 (p.getDefaultValue()); }

    std::vector<juce::RangedAudioParameter*> allParameters()
    {
        std::vector<juce::RangedAudioParameter*> list;
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                list.push_back (ranged);
        return list;
    }

    /** Moves every parameter away from its default. */
    void moveEveryParameter()
    {
        // Jumps to the far end of the range, at least half of it away: a default of 0.3 goes to 1,
        // one of 0.5 goes to 0.
        for (auto* p : allParameters())
            p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    }

    /** The plain "value" of each PARAM child, by ID. */
    static std::map<juce::String, double> paramValues (const juce::XmlElement& xml)
    {
        // A repeated ID keeps its last value, and a child without a value attribute counts as 0.
        std::map<juce::String, double> values;
        for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
        return values;
    }

    /** Writes a preset file whose PARAM "value" for id is replaced by text. */
    void writePresetWithValue (const juce::String& name, const juce::String& id, const juce::String& text)
    {
        auto xml = processor->valueTreeState.copyState().createXml();
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                child->setAttribute ("value", text);
        const auto file = presetsFolder().getChildFile (name + ".txodc");
        // The name may contain a folder, which has to exist before the file can be written.
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (xml->writeTo (file));
    }

    std::unique_ptr<KitProcessor> processor;
};

} // namespace odachron
