/*
 * Covers the preset manager's work on user presets: listing, stepping, saving, loading, deleting
 * and naming. Most tests write presets or files, move a parameter away from the stored value, and
 * then act, so a load shows up in the parameter and a refused load shows up as no change. The
 * current name is checked along with it, because a failed load must leave both alone.
 */
#include "PresetFixture.h"

namespace odachron
{

class PresetManagerTest : public PresetFixture
{
protected:
    /** An empty presets folder apart from the given presets, each saved with odaikoTune = its
        index + 40, and a kit without factory presets. */
    void onlyPresets (const juce::StringArray& names)
    {
        // Emptying the kit's list is needed as well as deleting the folder, since factory presets
        // stay listed even when their files are missing.
        presets().installFactoryPresets ({}, processor->kit.factoryPresetVersion);
        factoryFolder().deleteRecursively();
        for (int i = 0; i < names.size(); ++i)
        {
            setPlain ("odaikoTune", 40.0f + (float) i);
            presets().savePreset (names[i]);
        }
        // Saving makes the saved preset current, so the name is set back. The tune of 100 differs
        // from the saved values, which start at 40, so any later load is visible.
        presets().setCurrentName ("Init");
        setPlain ("odaikoTune", 100.0f);
    }
};

TEST_F (PresetManagerTest, ListsRecursivelySortedIgnoringCaseAndOnlyWithThePresetExtension)
{
    onlyPresets ({ "b", "A/c", "a", "Deep/Er/d" });
    presetsFolder().getChildFile ("notes.txt").replaceWithText ("x");
    presetsFolder().getChildFile ("A/e.xml").replaceWithText ("x");

    // Saved out of order on purpose. Case is ignored, so a comes before A/c and both before b.
    EXPECT_EQ (presets().listPresets(), juce::StringArray ({ "a", "A/c", "b", "Deep/Er/d" }));
    // Deep is absent because it holds only a subfolder; Er is the folder with a preset in it.
    EXPECT_EQ (presets().listFolders(), juce::StringArray ({ "A", "Deep/Er" }));
}

TEST_F (PresetManagerTest, StepsThroughTheListWithWrapAround)
{
    onlyPresets ({ "a", "b", "c" });
    struct Case { const char* from; bool next; const char* to; };
    // A current name that is not in the list, such as Init or gone, steps forward to the first
    // preset and back to the last.
    const Case cases[] = { { "Init", true, "a" }, { "Init", false, "c" }, { "c", true, "a" },
                           { "a", false, "c" }, { "b", true, "c" }, { "b", false, "a" },
                           { "gone", false, "c" }, { "gone", true, "a" } };
    for (const auto& c : cases)
    {
        presets().setCurrentName (c.from);
        c.next ? presets().loadNext() : presets().loadPrevious();
        EXPECT_EQ (presets().currentName(), c.to) << c.from << (c.next ? " next" : " previous");
    }
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 40.0f); // the last step loaded "a"
}

TEST_F (PresetManagerTest, StepWithOnePresetReloadsItAndWithNoneDoesNothing)
{
    onlyPresets ({ "only" });
    presets().setCurrentName ("only");
    // The tune was left at 100, so reading 40 afterwards proves that the preset was loaded again
    // although the name did not change.
    presets().loadNext();
    EXPECT_EQ (presets().currentName(), "only");
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 40.0f);

    presetsFolder().getChildFile ("only.txodc").deleteFile();
    presets().setCurrentName ("Init");
    // Set to 100 again so that a step that loaded anything would be noticed.
    setPlain ("odaikoTune", 100.0f);
    presets().loadNext();
    presets().loadPrevious();
    EXPECT_EQ (presets().currentName(), "Init");
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 100.0f);
}

TEST_F (PresetManagerTest, SaveIntoANewFolderThenLoadAndDelete)
{
    setPlain ("odaikoTune", 77.0f);
    setPlain ("reverbGate", 120.0f);
    presets().savePreset ("Mine/Big Hit");
    EXPECT_EQ (presets().currentName(), "Mine/Big Hit");
    EXPECT_TRUE (presetsFolder().getChildFile ("Mine/Big Hit.txodc").existsAsFile());
    EXPECT_TRUE (presets().listFolders().contains ("Mine"));

    presets().loadInit();
    EXPECT_EQ (presets().currentName(), "Init");
    // 58 is the default, so loading Init has undone the 77 that was saved.
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 58.0f);

    ASSERT_TRUE (presets().loadPreset ("Mine/Big Hit"));
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 77.0f);
    EXPECT_FLOAT_EQ (plain ("reverbGate"), 120.0f);

    EXPECT_TRUE (presets().deletePreset ("Mine/Big Hit"));
    // The second delete finds no file and reports false. The name of the deleted preset stays
    // current, and the failed load does not change it either.
    EXPECT_FALSE (presets().deletePreset ("Mine/Big Hit"));
    EXPECT_FALSE (presets().loadPreset ("Mine/Big Hit"));
    EXPECT_EQ (presets().currentName(), "Mine/Big Hit");

    // An empty name is ignored: the current name stays as it was.
    presets().savePreset ("");
    EXPECT_EQ (presets().currentName(), "Mine/Big Hit");
}

TEST_F (PresetManagerTest, LoadInitResetsMastersAndMutes)
{
    moveEveryParameter();
    presets().setCurrentName ("Something");
    presets().loadInit();
    EXPECT_EQ (presets().currentName(), "Init");
    for (auto* p : allParameters())
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1e-5f) << p->paramID;
}

TEST_F (PresetManagerTest, AFileMissingSomeParamsLoadsDefaultsForThem)
{
    setPlain ("odaikoTune", 90.0f);
    setPlain ("shimeDrive", 70.0f);
    auto xml = processor->valueTreeState.copyState().createXml();
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "odaikoTune")
        {
            // Leaves the loop at once, because the iterator still stands on the child that was
            // just deleted.
            xml->removeChildElement (child, true);
            break;
        }
    ASSERT_TRUE (xml->writeTo (presetsFolder().getChildFile ("partial.txodc")));

    ASSERT_TRUE (presets().loadPreset ("partial"));
    // The live value was 90, so 58 can only be the default: a parameter absent from the file is
    // reset rather than kept.
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 58.0f);
    EXPECT_FLOAT_EQ (plain ("shimeDrive"), 70.0f);
}

TEST_F (PresetManagerTest, AFileOfAnotherProductChangesNothing)
{
    auto xml = processor->valueTreeState.copyState().createXml();
    xml->setTagName ("OtherSynth");
    ASSERT_TRUE (xml->writeTo (presetsFolder().getChildFile ("foreign.txodc")));
    presetsFolder().getChildFile ("broken.txodc").replaceWithText ("no XML here");

    // Set after the foreign file was written from the default state, so applying that file by
    // mistake would move the tune back to 58.
    setPlain ("odaikoTune", 90.0f);
    presets().setCurrentName ("Before");
    EXPECT_FALSE (presets().loadPreset ("foreign"));
    EXPECT_FALSE (presets().loadPreset ("broken"));
    EXPECT_FALSE (presets().loadPreset ("missing"));
    EXPECT_EQ (presets().currentName(), "Before");
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 90.0f);
}

TEST_F (PresetManagerTest, AUserPresetSavedAfterAFactoryPresetCarriesItsVersion)
{
    ASSERT_TRUE (presets().loadPreset ("Factory/Trailer Taiko"));
    presets().savePreset ("After Trailer");
    const auto xml = juce::parseXML (presetsFolder().getChildFile ("After Trailer.txodc"));
    ASSERT_NE (xml, nullptr);
    // The version is part of the state taken over from the factory preset, and saving writes it
    // out with the rest.
    EXPECT_EQ (xml->getIntAttribute ("factoryVersion", 0), 3);
}

TEST_F (PresetManagerTest, APresetFileFromAnywhereLoadsUnderTheGivenNameAndAForeignOneChangesNothing)
{
    setPlain ("odaikoTune", 90.0f);
    const auto mine = home().getChildFile ("mine.txodc");
    ASSERT_TRUE (processor->valueTreeState.copyState().createXml()->writeTo (mine));
    const auto foreign = home().getChildFile ("foreign.txodc");
    foreign.replaceWithText ("<OtherSynth/>");

    // The file was written at 90, so moving to 40 lets the test tell a refused load from a
    // successful one.
    setPlain ("odaikoTune", 40.0f);
    presets().setCurrentName ("Before");
    EXPECT_FALSE (presets().loadPresetFile (foreign, "Foreign"));
    EXPECT_FALSE (presets().loadPresetFile (home().getChildFile ("missing.txodc"), "Missing"));
    EXPECT_EQ (presets().currentName(), "Before");
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 40.0f);

    // The name comes from the argument, not from the file, which is called mine in lower case.
    ASSERT_TRUE (presets().loadPresetFile (mine, "Mine"));
    EXPECT_EQ (presets().currentName(), "Mine");
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 90.0f);
}

TEST_F (PresetManagerTest, TheOneProgramIsNamedAfterTheCurrentPreset)
{
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getProgramName (0), "Init");
    ASSERT_TRUE (presets().loadPreset ("Factory/Trailer Taiko"));
    EXPECT_EQ (processor->getProgramName (0), "Factory/Trailer Taiko");
    // An empty current name is shown to the host as Init, so the program is not left without a
    // name.
    presets().setCurrentName ("");
    EXPECT_EQ (processor->getProgramName (0), "Init");
}

} // namespace odachron
