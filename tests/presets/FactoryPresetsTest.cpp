/*
 * Checks the factory presets in three places: the table in the kit, the files a processor writes
 * when it starts, and the state after loading them. The fixture starts a processor on an empty
 * folder, so the files exist before a test body runs; tests then edit, delete or block them and
 * start again without cleaning the disk. The last tests cover the cases where files cannot be
 * written or where user folders overflow the listing, and the presets must still be listed first
 * and load.
 */
#include "PresetFixture.h"
#include "presets/PresetFileWalk.h"
#include "support/FileSizeLimit.h"

namespace odachron
{

namespace
{
    // The order is part of the contract: a later test compares these names with the kit's presets
    // index by index, and the expected counts and entry lists use the same indices.
    const juce::StringArray factoryNames { "Odachron Default", "Trailer Taiko", "Crushed War Drums", "Intimate Taiko",
                                           "Epic Ensemble", "Dark Impacts", "Gated Hits", "Roll Builder" };

    juce::File factoryFile (const juce::File& folder, const juce::String& name)
    {
        return folder.getChildFile (name + ".txodc");
    }
}

using FactoryPresets = PresetFixture;

TEST_F (FactoryPresets, FirstStartWritesEightCompleteFilesOfDefaultsPlusThePresetsValues)
{
    ASSERT_TRUE (factoryFolder().isDirectory());
    ASSERT_EQ (allParameters().size(), 172u);

    juce::StringArray written;
    // Searches for folders as well as files, so a stray subfolder or leftover temporary file would
    // also break the comparison.
    for (const auto& f : factoryFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        written.add (f.getFileName());
    written.sort (false);
    juce::StringArray expected;
    for (const auto& name : factoryNames)
        expected.add (name + ".txodc");
    expected.sort (false);
    EXPECT_EQ (written, expected);

    for (const auto& preset : processor->kit.factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        const auto xml = juce::parseXML (factoryFile (factoryFolder(), preset.name));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("TaborixOdachron"));
        EXPECT_EQ (xml->getIntAttribute ("factoryVersion", 0), 3);
        EXPECT_EQ (xml->getNumChildElements(), 172);

        // A preset's table holds only the values it sets, while its file holds all parameters. The
        // expectation therefore starts from the defaults and lets the preset's entries overwrite
        // them.
        auto expectedValues = std::map<juce::String, double>();
        for (auto* p : allParameters())
            expectedValues[p->paramID] = plainDefault (p->paramID);
        for (const auto& v : preset.values)
            expectedValues[v.paramId] = v.value;

        const auto values = paramValues (*xml);
        // Equal sizes rule out extra parameters in the file; the lookup by ID below then fails for
        // a missing one.
        ASSERT_EQ (values.size(), expectedValues.size());
        for (const auto& [id, value] : expectedValues)
            EXPECT_NEAR (values.at (id), value, 1e-3) << id;
    }
}

TEST_F (FactoryPresets, AFileIsRewrittenOnlyWhenItsVersionIsMissingOrOlder)
{
    struct Case { const char* preset; const char* versionAttribute; bool rewritten; };
    // The version the kit writes is 3. Files with 5 or 3 stay as they are; 2, no version at all,
    // and text that is not XML are replaced. An empty string means the attribute is left out, and
    // nullptr selects the unreadable text.
    const Case cases[] = { { "Trailer Taiko", " factoryVersion=\"5\"", false },
                           { "Gated Hits", " factoryVersion=\"3\"", false },
                           { "Dark Impacts", " factoryVersion=\"2\"", true },
                           { "Roll Builder", "", true },
                           { "Epic Ensemble", nullptr, true } }; // unreadable

    for (const auto& c : cases)
    {
        // The edited attribute is a marker that factory files do not carry, so its absence after
        // the restart shows that the file was written anew.
        const auto text = c.versionAttribute == nullptr
                            ? juce::String ("not xml <<<")
                            : "<?xml version=\"1.0\"?><TaborixOdachron" + juce::String (c.versionAttribute) + " edited=\"1\"/>";
        ASSERT_TRUE (factoryFile (factoryFolder(), c.preset).replaceWithText (text));
    }
    factoryFile (factoryFolder(), "Intimate Taiko").deleteFile();

    // Keeps the disk, so the new processor meets the files prepared above, including the one that
    // was deleted.
    startProcessor (false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        const auto xml = juce::parseXML (factoryFile (factoryFolder(), c.preset));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (! xml->hasAttribute ("edited"), c.rewritten);
        if (c.rewritten)
        {
            EXPECT_EQ (xml->getIntAttribute ("factoryVersion"), 3);
        }
    }
    EXPECT_TRUE (factoryFile (factoryFolder(), "Intimate Taiko").existsAsFile());
}

TEST_F (FactoryPresets, OdachronDefaultReturnsEveryParameterToItsDefault)
{
    // Without this the parameters would already be at their defaults, and a load that did nothing
    // would pass.
    moveEveryParameter();
    ASSERT_TRUE (presets().loadPreset ("Factory/Odachron Default"));
    EXPECT_EQ (presets().currentName(), "Factory/Odachron Default");
    for (auto* p : allParameters())
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1e-5f) << p->paramID;
}

TEST_F (FactoryPresets, RollBuilderRollsNagadoAndShimeInBuildAndKachiInSixteenths)
{
    ASSERT_TRUE (presets().loadPreset ("Factory/Roll Builder"));
    for (auto* p : allParameters())
    {
        if (! p->paramID.endsWith ("Roll"))
            continue;
        // Compares the displayed text rather than a number, so the choice names are checked too.
        // Roll parameters the preset does not set must read Off.
        const auto expected = p->paramID == "nagadoRoll" || p->paramID == "shimeRoll" ? "Build"
                            : p->paramID == "kachiRoll"                               ? "1/16"
                                                                                       : "Off";
        EXPECT_EQ (p->getCurrentValueAsText(), expected) << p->paramID;
    }
}

TEST_F (FactoryPresets, ComeInOrderAndEveryValueLiesInsideItsParametersRange)
{
    const auto& kit = processor->kit;
    ASSERT_EQ (kit.factoryPresets.size(), (size_t) factoryNames.size());
    EXPECT_EQ (kit.factoryPresetVersion, 3);
    for (size_t i = 0; i < kit.factoryPresets.size(); ++i)
    {
        const auto& preset = kit.factoryPresets[i];
        EXPECT_EQ (juce::String (preset.name), factoryNames[(int) i]);
        for (const auto& v : preset.values)
        {
            auto* p = processor->valueTreeState.getParameter (v.paramId);
            ASSERT_NE (p, nullptr) << preset.name << ": " << v.paramId;
            const auto& range = p->getNormalisableRange();
            EXPECT_GE (v.value, range.start) << preset.name << ": " << v.paramId;
            EXPECT_LE (v.value, range.end) << preset.name << ": " << v.paramId;
        }
    }
    // One count per preset in listed order; the first is 0 because the default preset consists of
    // defaults alone.
    const size_t counts[] = { 0, 12, 12, 12, 16, 11, 8, 3 };
    for (size_t i = 0; i < kit.factoryPresets.size(); ++i)
        EXPECT_EQ (kit.factoryPresets[i].values.size(), counts[i]) << kit.factoryPresets[i].name;
}

TEST_F (FactoryPresets, EntriesFollowTheListedOrder)
{
    // Joins a preset's entries in table order, so a swapped, missing or changed entry shows up in
    // the string. Index 1 is Trailer Taiko, 2 Crushed War Drums, 5 Dark Impacts and 6 Gated Hits.
    auto entries = [this] (size_t index)
    {
        juce::StringArray list;
        for (const auto& v : processor->kit.factoryPresets[index].values)
            list.add (juce::String (v.paramId) + "=" + juce::String (v.value));
        return list.joinIntoString (" ");
    };
    EXPECT_EQ (entries (1), "odaikoDrive=35 odaikoDistance=40 odaikoSpace=55 odaikoPlayers=2 nagadoPlayers=2 "
                            "ensemblePlayers=6 ensembleSpread=45 ensembleDrive=40 impactDrive=45 impactMetal=50 "
                            "reverbSize=85 reverbReturn=70");
    EXPECT_EQ (entries (2), "odaikoCrush=35 nagadoCrush=35 okedoCrush=35 ensembleCrush=35 odaikoDrive=50 "
                            "nagadoDrive=50 okedoDrive=50 ensembleDrive=50 impactCrush=25 impactDrive=50 "
                            "swellCrush=40 kachiCrush=50");
    EXPECT_EQ (entries (5), "impactMetal=65 impactDrop=36 impactDropTime=600 impactTone=30 impactBody=3500 "
                            "swellTone=30 swellRiser=60 swellLength=3 odaikoTune=45 odaikoBody=2500 reverbSize=90");
    EXPECT_EQ (entries (6), "odaikoSpace=60 nagadoSpace=60 okedoSpace=60 ensembleSpace=60 impactSpace=65 "
                            "reverbSize=90 reverbGate=350 reverbReturn=75");
}

TEST_F (FactoryPresets, StayListedFirstAndLoadableWhenTheirFilesCannotBeWrittenAndTheNextStartWritesThem)
{
    // Loaded from their files, for comparison.
    std::map<juce::String, juce::String> fromFiles;
    // Keeps the complete state as XML text for each preset, so the later comparison covers
    // everything in the state and not only the parameters the preset sets.
    for (const auto& name : factoryNames)
    {
        ASSERT_TRUE (presets().loadPreset ("Factory/" + name));
        fromFiles[name] = processor->valueTreeState.copyState().toXmlString();
    }

    // A first start on a full disk writes nothing.
    processor.reset();
    // The old processor is gone by now, and with it the files from the first start, so whatever
    // loads later cannot come from them.
    productFolder().deleteRecursively();
    {
        // Lives in its own block so that it covers the start and no more; the user preset below is
        // saved after it has ended.
        const FileSizeLimit fullDisk;
        ASSERT_TRUE (fullDisk.applied());
        startProcessor (false);
    }
    presets().savePreset ("A user preset");
    // Saving a user preset does not bring back the factory files, so the loads below have to work
    // without them.
    EXPECT_FALSE (factoryFile (factoryFolder(), "Roll Builder").exists());

    const auto names = presets().listPresets();
    // Must stop the test on failure, since the loop indexes the first eight names.
    ASSERT_GE (names.size(), factoryNames.size());
    for (int i = 0; i < factoryNames.size(); ++i)
        EXPECT_TRUE (names[i].startsWith ("Factory/")) << names[i];
    for (const auto& name : factoryNames)
    {
        SCOPED_TRACE (name);
        // Returns to the defaults first, so a value left over from the previous preset cannot make
        // the comparison succeed.
        presets().loadInit();
        ASSERT_TRUE (presets().loadPreset ("Factory/" + name));
        EXPECT_EQ (presets().currentName(), "Factory/" + name);
        EXPECT_EQ (processor->valueTreeState.copyState().toXmlString(), fromFiles[name]);
    }

    // The next start finishes the job.
    startProcessor (false);
    for (const auto& name : factoryNames)
    {
        const auto xml = juce::parseXML (factoryFile (factoryFolder(), name));
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_EQ (xml->getIntAttribute ("factoryVersion"), 3);
        EXPECT_EQ (xml->getNumChildElements(), 172);
    }
}

TEST_F (FactoryPresets, NoNumberOfUserFoldersHidesThemAndACutListingSaysSo)
{
    // More folders than a listing enters, all sorting before "Factory".
    for (int i = 0; i <= walkLimits::maxDirectories; ++i)
        ASSERT_TRUE (presetsFolder().getChildFile ("A" + juce::String (i).paddedLeft ('0', 5)).createDirectory());
    presets().savePreset ("A00000/first");

    const auto listing = presets().listing();
    EXPECT_TRUE (listing.cut);
    ASSERT_GE (listing.names.size(), factoryNames.size());
    for (int i = 0; i < factoryNames.size(); ++i)
        EXPECT_TRUE (listing.names[i].startsWith ("Factory/")) << listing.names[i];
    // The cut drops what lies past the limit, not what was already reached: the first folder's
    // preset is still listed.
    EXPECT_TRUE (listing.names.contains ("A00000/first"));
    EXPECT_EQ (listing.notes(), juce::StringArray ("(not every preset is listed: too many files or folders)"));
    EXPECT_TRUE (presets().loadPreset ("Factory/Roll Builder"));
}

} // namespace odachron
