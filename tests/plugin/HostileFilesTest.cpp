// Files that once hung, crashed or poisoned the plug-in, replayed through every reader that
// takes them: the plug-in state, a preset file and DefaultNotes.xml. New cases go into
// tests/fixtures/hostile: xml/ for text the readers must refuse, documents/ for well-formed
// documents whose content must not get through unchecked, state/ for whole state blobs (frame
// included) that must change nothing.
#include "plugin/KitProcessor.h"
#include "support/SetParameter.h"

#include <gtest/gtest.h>

namespace odachron
{

namespace
{
    juce::File fixtureFolder (const char* kind)
    {
        return juce::File (ODACHRON_HOSTILE_FIXTURES).getChildFile (kind);
    }

    juce::File fixture (const char* kind, const char* name) { return fixtureFolder (kind).getChildFile (name); }

    juce::Array<juce::File> fixtures (const char* kind)
    {
        const auto folder = fixtureFolder (kind);
        auto files = folder.findChildFiles (juce::File::findFiles, false);
        files.sort();
        // An empty or misspelt folder would make the loops over it pass without testing a thing.
        // EXPECT rather than ASSERT, since ASSERT only works in functions that return void.
        EXPECT_FALSE (files.isEmpty()) << folder.getFullPathName();
        return files;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
        return data;
    }

    /** Text framed as a plug-in state blob, the way copyXmlToBinary frames it. */
    juce::MemoryBlock framed (const juce::MemoryBlock& text)
    {
        // The frame is a magic number, the text length, the text and a closing zero byte that the
        // length leaves out. A text of 100 bytes gives a blob of 4 + 4 + 100 + 1 = 109.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getSize());
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock stateOf (KitProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> stateXml (KitProcessor& processor)
    {
        const auto block = stateOf (processor);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    void load (KitProcessor& processor, const juce::MemoryBlock& blob)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    // The value in the parameter's own units, unlike getValue(), which runs from 0 to 1.
    float plain (KitProcessor& processor, const char* id)
    {
        return processor.valueTreeState.getRawParameterValue (id)->load();
    }

    float plainDefault (KitProcessor& processor, const char* id)
    {
        auto* p = processor.valueTreeState.getParameter (id);
        return p->convertFrom0to1 (p->getDefaultValue());
    }

    /** Every parameter finite and inside its range; the state written holds one PARAM per
        parameter, one NOTES child and no text that is not a number. */
    void expectCleanState (KitProcessor& processor)
    {
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const float value = ranged->convertFrom0to1 (ranged->getValue());
            EXPECT_TRUE (std::isfinite (value)) << ranged->paramID;
            EXPECT_GE (ranged->getValue(), 0.0f) << ranged->paramID;
            EXPECT_LE (ranged->getValue(), 1.0f) << ranged->paramID;
        }
        const auto xml = stateXml (processor);
        ASSERT_NE (xml, nullptr);
        int params = 0, notes = 0;
        for (auto* child : xml->getChildIterator())
        {
            params += child->hasTagName ("PARAM");
            notes += child->hasTagName ("NOTES");
            if (child->hasTagName ("PARAM"))
            {
                // Both halves are needed: getDoubleValue reads text such as abc as 0, which is
                // finite, and only the character check catches it. The letter e is allowed for
                // exponents such as 1e-05.
                EXPECT_TRUE (std::isfinite (child->getStringAttribute ("value").getDoubleValue())
                             && child->getStringAttribute ("value").containsOnly ("0123456789.-e"))
                    << child->toString();
            }
        }
        EXPECT_EQ (params, processor.getParameters().size());
        EXPECT_EQ (notes, 1);
    }
}

class HostileFiles : public ::testing::Test
{
protected:
    HostileFiles()
    {
        // processor is already constructed at this point, so the delete serves the processors a
        // test builds later. The values set after it give the state recognisable content, so that
        // a refused load that altered it would show.
        processor.defaultNotesFile().deleteFile();
        setParameter (processor, "output", -7.0f);
        setParameter (processor, "shimeMute", 1.0f);
        processor.setNote (50, 6, 2, -12);
        processor.presetManager.setCurrentName ("Before");
    }

    ~HostileFiles() override
    {
        processor.defaultNotesFile().deleteFile();
        processor.presetManager.presetsFolder().getChildFile ("Hostile.txodc").deleteFile();
    }

    KitProcessor processor;
};

TEST_F (HostileFiles, RefusedTextChangesNothingAsStatePresetOrDefaultNotes)
{
    // Taken before a fixture is copied over DefaultNotes.xml, so this is the kit's own mapping.
    const auto defaults = KitProcessor().writeNotes();
    for (const auto& file : fixtures ("xml"))
    {
        SCOPED_TRACE (file.getFileName());
        const auto text = bytesOf (file);
        const auto before = stateOf (processor);

        load (processor, framed (text));
        EXPECT_EQ (stateOf (processor), before);

        ASSERT_TRUE (file.copyFileTo (processor.presetManager.presetsFolder().getChildFile ("Hostile.txodc")));
        EXPECT_FALSE (processor.presetManager.loadPreset ("Hostile"));
        EXPECT_EQ (stateOf (processor), before);

        ASSERT_TRUE (file.copyFileTo (processor.defaultNotesFile()));
        // DefaultNotes.xml is read during construction, so this route needs a new processor, built
        // after the copy.
        KitProcessor next;
        EXPECT_TRUE (next.writeNotes().isEquivalentTo (defaults));
    }
}

TEST_F (HostileFiles, RefusedStateBlobsChangeNothing)
{
    for (const auto& file : fixtures ("state"))
    {
        SCOPED_TRACE (file.getFileName());
        const auto before = stateOf (processor);
        // Passed on as they are, without framed(), because these files bring their own frame.
        load (processor, bytesOf (file));
        EXPECT_EQ (stateOf (processor), before);
    }
}

TEST_F (HostileFiles, DocumentsGiveOnlyFiniteKnownParametersAndOneMapping)
{
    for (const auto& file : fixtures ("documents"))
    {
        SCOPED_TRACE (file.getFileName());
        const auto text = bytesOf (file);

        load (processor, framed (text));
        expectCleanState (processor);
        // What loading made of the document must be stable: saved and loaded again, it has to give
        // the same bytes.
        const auto once = stateOf (processor);
        load (processor, once);
        EXPECT_EQ (stateOf (processor), once) << "a second save and reload changes the state";

        ASSERT_TRUE (file.copyFileTo (processor.presetManager.presetsFolder().getChildFile ("Hostile.txodc")));
        // Read after the state load, which may have replaced the mapping; the preset load that
        // follows may not.
        const auto mapping = processor.writeNotes();
        ASSERT_TRUE (processor.presetManager.loadPreset ("Hostile"));
        expectCleanState (processor);
        EXPECT_TRUE (processor.writeNotes().isEquivalentTo (mapping));
        // Saves over the fixture copy, so the file read next is what savePreset wrote: one child
        // per parameter and no mapping.
        ASSERT_TRUE (processor.presetManager.savePreset ("Hostile"));
        const auto saved = juce::parseXML (processor.presetManager.presetsFolder().getChildFile ("Hostile.txodc"));
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getChildByName ("NOTES"), nullptr);
        EXPECT_EQ (saved->getNumChildElements(), processor.getParameters().size());
    }
}

TEST_F (HostileFiles, ValuesUnderOtherTagsOrNotFiniteTakeTheDefaultAndOutOfRangeIsClamped)
{
    // The same text goes in by two routes, framed as plug-in state and as the raw contents of a
    // preset file, and both must end with the same values.
    const auto text = bytesOf (fixture ("documents", "nan-under-another-tag.xml"));
    for (const bool asPreset : { false, true })
    {
        SCOPED_TRACE (asPreset ? "preset" : "state");
        // Both are set to 90 first, so finding the defaults afterwards shows the load set them and
        // did not just skip them.
        setParameter (processor, "odaikoTune", 90.0f);
        setParameter (processor, "nagadoTune", 90.0f);
        if (asPreset)
        {
            ASSERT_TRUE (processor.presetManager.presetsFolder().getChildFile ("Hostile.txodc").replaceWithData (text.getData(), text.getSize()));
            ASSERT_TRUE (processor.presetManager.loadPreset ("Hostile"));
        }
        else
            load (processor, framed (text));
        EXPECT_FLOAT_EQ (plain (processor, "odaikoTune"), plainDefault (processor, "odaikoTune"));
        EXPECT_FLOAT_EQ (plain (processor, "nagadoTune"), plainDefault (processor, "nagadoTune"));
        EXPECT_FLOAT_EQ (plain (processor, "output"), -24.0f);
    }
}

TEST_F (HostileFiles, OnlyTheFirstNotesChildIsReadAndNoneStaysInTheParameters)
{
    const auto folder = fixtureFolder ("documents");
    load (processor, framed (bytesOf (folder.getChildFile ("notes-twice.xml"))));
    EXPECT_EQ (processor.lookupNote (40).pad, 1);
    EXPECT_EQ (processor.lookupNote (41).pad, -1);
    EXPECT_EQ (processor.keysPad.load(), -1);
    // A NOTES child left among the parameters would be written out next to the current mapping and
    // could be the one read first on reload, so the mapping has to survive two rounds.
    for (int round = 0; round < 2; ++round)
    {
        load (processor, stateOf (processor));
        EXPECT_EQ (processor.lookupNote (40).pad, 1) << "round " << round;
        EXPECT_EQ (processor.keysPad.load(), -1) << "round " << round;
    }

    // A NOTES child carrying a parameter's ID is a mapping, never that parameter.
    setParameter (processor, "nagadoSpread", 10.0f);
    load (processor, framed (bytesOf (folder.getChildFile ("notes-with-a-parameter-id.xml"))));
    EXPECT_FLOAT_EQ (plain (processor, "nagadoSpread"), plainDefault (processor, "nagadoSpread"));
    // The document is not refused as a whole: its output value is applied although nagadoSpread
    // goes to the default.
    EXPECT_FLOAT_EQ (plain (processor, "output"), -3.0f);

    // A preset that carries a mapping leaves the user's mapping alone, now and at the next
    // project reload.
    processor.setNote (60, 3, 0, 0);
    const auto mapping = processor.writeNotes();
    ASSERT_TRUE (folder.getChildFile ("notes-twice.xml").copyFileTo (processor.presetManager.presetsFolder().getChildFile ("Hostile.txodc")));
    ASSERT_TRUE (processor.presetManager.loadPreset ("Hostile"));
    load (processor, stateOf (processor));
    EXPECT_TRUE (processor.writeNotes().isEquivalentTo (mapping));
}

TEST_F (HostileFiles, EveryNoteMapFieldIsClampedAndLongNumbersDoNotOverflow)
{
    const auto xml = juce::parseXML (fixture ("documents", "notes-out-of-range.xml"));
    ASSERT_NE (xml, nullptr);
    // readNotes is called directly, without the state or preset loading before it.
    // ValueTree::fromXml keeps attributes as text, so turning them into numbers falls to
    // readNotes.
    processor.readNotes (juce::ValueTree::fromXml (*xml->getChildByName ("NOTES")));

    const auto first = processor.lookupNote (40), second = processor.lookupNote (41);
    EXPECT_EQ (first.pad, 1);
    // Fields stop at the end of their range and do not wrap: variants run from 0 to 255 and
    // semitones from -128 to 127, as in an unsigned and a signed byte. A wrap would turn 256 into
    // 0, or 128 into -128.
    EXPECT_EQ (first.variant, 255);
    EXPECT_EQ (first.semitones, -128);
    EXPECT_EQ (second.pad, 2);
    EXPECT_EQ (second.variant, 0);
    EXPECT_EQ (second.semitones, 127);
    // 1e10 does not fit in 32 bits, and cutting it down could land on a real note, so the entry is
    // skipped where other fields are clamped. Only note 40 stays on pad 1.
    EXPECT_EQ (processor.notesForPad (1).size(), 1) << "a note of 1e10 is no note";
    // keysPad is a pad index, so its upper limit is the last pad of this kit, while keysRoot stops
    // at 127, the highest MIDI note.
    EXPECT_EQ (processor.keysPad.load(), processor.numPads() - 1);
    EXPECT_EQ (processor.keysLow.load(), 0);
    EXPECT_EQ (processor.keysHigh.load(), 84);
    EXPECT_EQ (processor.keysRoot.load(), 127);
}

} // namespace odachron
