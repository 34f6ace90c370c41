/*
 * Checks that the plug-in's saved state brings back parameters, preset name and note mapping, and
 * that blobs it cannot use leave the processor as it was. The state is XML in JUCE's binary frame:
 * getStateInformation writes it, and tests load it back unchanged, cut short, or edited as XML and
 * framed again. Most comparisons are made on whole blobs or whole note trees, so a difference in
 * any stored part shows up.
 */
#include "plugin/KitProcessor.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

namespace odachron
{

namespace
{
    juce::MemoryBlock stateOf (KitProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void load (KitProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    float parameter (KitProcessor& processor, const char* id)
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    // Puts hand-made XML into the frame that getXmlFromBinary expects, so that a test of its
    // content is not turned away for its framing.
    juce::MemoryBlock framed (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }
}

class PluginState : public ::testing::Test
{
protected:
    /** A processor whose parameters, preset name and mapping all differ from a fresh one. */
    void changeEverything()
    {
        setParameter (processor, "output", -12.0f);
        setParameter (processor, "shimeMute", 1.0f);
        setParameter (processor, "odaikoTune", 40.0f);
        processor.presetManager.setCurrentName ("Thunder Wall");
        processor.setNote (50, 6, 2, -12);
        // Removes default notes as well as adding one, so a load must also restore the gaps in the
        // map.
        processor.clearNotesForPad (0);
        processor.keysPad = 2;
        processor.keysRoot = 48;
    }

    KitProcessor processor;
};

TEST_F (PluginState, LoadingRestoresParametersNameAndMapping)
{
    changeEverything();
    const auto saved = stateOf (processor);
    const auto savedNotes = processor.writeNotes();
    // Taken from the parameter, not written as 40, so the check holds even if its range rounds the
    // value.
    const float tune = parameter (processor, "odaikoTune");

    // Moves everything away from the saved values, so that none of the checks can pass on a
    // leftover.
    setParameter (processor, "output", 3.0f);
    setParameter (processor, "shimeMute", 0.0f);
    setParameter (processor, "odaikoTune", 60.0f);
    processor.presetManager.setCurrentName ("Other");
    processor.resetNotesToDefaults();
    load (processor, saved);

    EXPECT_FLOAT_EQ (parameter (processor, "output"), -12.0f);
    EXPECT_FLOAT_EQ (parameter (processor, "shimeMute"), 1.0f);
    EXPECT_FLOAT_EQ (parameter (processor, "odaikoTune"), tune);
    EXPECT_EQ (processor.presetManager.currentName(), "Thunder Wall");
    EXPECT_TRUE (processor.writeNotes().isEquivalentTo (savedNotes));

    // A processor with no earlier changes must end in the same state, byte for byte.
    KitProcessor fresh;
    load (fresh, saved);
    EXPECT_EQ (stateOf (fresh), saved);
}

TEST_F (PluginState, SavedStateIsStableByteForByte)
{
    changeEverything();
    const auto first = stateOf (processor);
    EXPECT_EQ (stateOf (processor), first);
    load (processor, first);
    // Loading and saving again must not reorder or round anything, or the bytes would differ.
    EXPECT_EQ (stateOf (processor), first);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (first.getData(), (int) first.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TaborixOdachron");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Thunder Wall");
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "NOTES");
    EXPECT_EQ (xml->getChildByName ("PARAM")->getTagName(), "PARAM");
}

TEST_F (PluginState, ForeignEmptyAndTruncatedBlobsChangeNothing)
{
    changeEverything();
    const auto before = stateOf (processor);

    // Carries a valid name and a valid NOTES child, so the root tag is the only reason to refuse
    // it.
    juce::XmlElement foreign ("SomeOtherSynth");
    foreign.setAttribute ("presetName", "Intruder");
    foreign.addChildElement (processor.writeNotes().createXml().release());

    std::vector<juce::MemoryBlock> blobs { {}, framed (foreign), juce::MemoryBlock ("garbage", 7) };
    // The frame begins with eight bytes of header: 4 cuts inside it and 9 leaves a single byte of
    // text. The two longer cuts lose the end of the XML, so the root element is never closed.
    for (const size_t cut : { (size_t) 4, (size_t) 9, before.getSize() / 2, before.getSize() - 12 })
        blobs.emplace_back (before.getData(), cut);

    KitProcessor other;
    // Away from the default, so a load that reset the processor would be noticed as well as one
    // that applied the blob.
    setParameter (other, "output", 6.0f);
    const auto otherState = stateOf (other);
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        load (other, blobs[i]);
        EXPECT_EQ (stateOf (other), otherState) << "blob " << i;
    }
    other.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateOf (other), otherState);
}

TEST_F (PluginState, BlobWithoutNotesKeepsTheMappingAndWithoutNameGivesInit)
{
    changeEverything();
    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (processor).getData(), (int) stateOf (processor).getSize());
    ASSERT_NE (xml, nullptr);
    xml->removeAttribute ("presetName");
    xml->removeChildElement (xml->getChildByName ("NOTES"), true);

    // Changed after the XML was taken: a load that put back the saved or the default mapping would
    // lose this note.
    processor.setNote (60, 5, 0, 0); // learned after the save
    const auto notes = processor.writeNotes();
    setParameter (processor, "output", 0.0f);
    load (processor, framed (*xml));

    EXPECT_EQ (processor.presetManager.currentName(), "Init");
    EXPECT_FLOAT_EQ (parameter (processor, "output"), -12.0f);
    EXPECT_TRUE (processor.writeNotes().isEquivalentTo (notes));
}

TEST_F (PluginState, UnmentionedParametersTakeTheirDefaults)
{
    changeEverything();
    juce::XmlElement xml ("TaborixOdachron");
    auto* param = xml.createNewChildElement ("PARAM");
    param->setAttribute ("id", "output");
    param->setAttribute ("value", -3.0);
    auto* unknown = xml.createNewChildElement ("PARAM");
    unknown->setAttribute ("id", "noSuchParameter");
    // An id without a parameter is passed over and does not stop the rest from loading.
    unknown->setAttribute ("value", 1.0);
    load (processor, framed (xml));

    EXPECT_FLOAT_EQ (parameter (processor, "output"), -3.0f);
    // The mute was on before the load, so 0 shows that a parameter the state leaves out is reset,
    // not kept.
    EXPECT_FLOAT_EQ (parameter (processor, "shimeMute"), 0.0f);
    auto* tune = processor.valueTreeState.getParameter ("odaikoTune");
    EXPECT_FLOAT_EQ (tune->getValue(), tune->getDefaultValue());
}

} // namespace odachron
