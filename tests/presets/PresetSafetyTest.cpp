#include "PresetFixture.h"

#include <csignal>
#include <future>
#include <sys/resource.h>
#include <unistd.h>

using PresetSafety = PresetFixture;

TEST_F (PresetSafety, NamesThatLeaveThePresetsFolderAreRefusedBySaveLoadAndDelete)
{
    struct Case { juce::String name; juce::File resolved; };
    const Case cases[] = {
        { "../outside", productFolder().getChildFile ("outside.txodc") },
        { "Factory/../../outside", productFolder().getChildFile ("outside.txodc") },
        { home().getChildFile ("absolute").getFullPathName(), home().getChildFile ("absolute.txodc") },
        { "~/tilde", home().getChildFile ("tilde.txodc") },
    };

    presets().savePreset ("Reference");
    const auto reference = presetsFolder().getChildFile ("Reference.txodc");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presets().currentName = "Before";
        setPlain ("odaikoTune", 90.0f);

        ASSERT_TRUE (reference.copyFileTo (c.resolved));
        EXPECT_FALSE (presets().loadPreset (c.name));
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), 90.0f);
        EXPECT_FALSE (presets().deletePreset (c.name));
        EXPECT_TRUE (c.resolved.existsAsFile());

        ASSERT_TRUE (c.resolved.deleteFile());
        presets().savePreset (c.name);
        EXPECT_FALSE (c.resolved.exists());
        EXPECT_EQ (presets().currentName, "Before");
    }
}

TEST_F (PresetSafety, ListingFollowsLinksButNotRoundACycle)
{
    presets().savePreset ("Loop/inner");
    const auto outside = home().getChildFile ("Shared presets");
    outside.createDirectory();
    ASSERT_TRUE (presetsFolder().getChildFile ("Loop/inner.txodc").copyFileTo (outside.getChildFile ("far.txodc")));

    ASSERT_EQ (symlink (presetsFolder().getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Loop/up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (presetsFolder().getChildFile ("Loop").getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Loop/self").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Linked").getFullPathName().toRawUTF8()), 0);

    // A walk that loops never returns: give up loudly instead of hanging the run.
    auto listing = std::async (std::launch::async, [this] { return presets().listPresets(); });
    if (listing.wait_for (std::chrono::seconds (20)) != std::future_status::ready)
    {
        std::fputs ("listPresets did not return: it follows the link cycle\n", stderr);
        std::abort();
    }

    const auto names = listing.get();
    EXPECT_EQ (names.size(), 10);
    EXPECT_TRUE (names.contains ("Loop/inner"));
    EXPECT_TRUE (names.contains ("Linked/far"));
    EXPECT_TRUE (names.contains ("Factory/Roll Builder"));
}

TEST_F (PresetSafety, AFolderAlsoReachedThroughALinkKeepsItsOwnNames)
{
    // "Zed" sorts after "Factory", so a walk that enters every real folder only once would
    // list the factory presets under the link and lose their own names.
    ASSERT_EQ (symlink (factoryFolder().getFullPathName().toRawUTF8(),
                        presetsFolder().getChildFile ("Zed").getFullPathName().toRawUTF8()), 0);

    const auto names = presets().listPresets();
    EXPECT_EQ (names.size(), 16);
    EXPECT_TRUE (names.contains ("Factory/Trailer Taiko"));
    EXPECT_TRUE (names.contains ("Zed/Trailer Taiko"));

    presets().currentName = "Factory/Trailer Taiko";
    presets().loadNext();
    EXPECT_EQ (presets().currentName, "Zed/Crushed War Drums");
}

TEST_F (PresetSafety, NonFiniteOrTextValuesInAPresetOrAStateTakeTheDefault)
{
    struct Case { const char* text; float expected; };
    const Case cases[] = { { "nan", 58.0f }, { "inf", 58.0f }, { "-inf", 58.0f }, { "loud", 58.0f },
                           { "", 58.0f }, { "1e6", 120.0f }, { " 77", 77.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        writePresetWithValue ("odd", "odaikoTune", c.text);
        setPlain ("odaikoTune", 90.0f);
        ASSERT_TRUE (presets().loadPreset ("odd"));
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), c.expected);

        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == "odaikoTune")
                child->setAttribute ("value", c.text);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);

        setPlain ("odaikoTune", 90.0f);
        processor->setStateInformation (edited.getData(), (int) edited.getSize());
        EXPECT_FLOAT_EQ (plain ("odaikoTune"), c.expected);
    }
}

namespace
{
    /** Makes every write beyond limit bytes fail with EFBIG for the lifetime of the object;
        unlike permission bits this also holds for root. */
    struct FileSizeLimit
    {
        explicit FileSizeLimit (rlim_t limit)
        {
            getrlimit (RLIMIT_FSIZE, &saved);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit lowered = saved;
            lowered.rlim_cur = limit;
            ok = setrlimit (RLIMIT_FSIZE, &lowered) == 0;
        }
        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &saved);
            std::signal (SIGXFSZ, previousHandler);
        }
        rlimit saved {};
        void (*previousHandler) (int) = nullptr;
        bool ok = false;
    };
}

TEST_F (PresetSafety, AFailedSaveOverAPresetKeepsTheOldFileWhole)
{
    setPlain ("odaikoTune", 70.0f);
    presets().savePreset ("Keep");
    const auto file = presetsFolder().getChildFile ("Keep.txodc");
    const auto before = file.loadFileAsString();
    ASSERT_GT (before.getNumBytesAsUTF8(), 4096u);

    setPlain ("odaikoTune", 100.0f);
    presets().currentName = "Other";
    {
        FileSizeLimit limit (1024);
        ASSERT_TRUE (limit.ok);
        presets().savePreset ("Keep");
    }
    EXPECT_EQ (presets().currentName, "Keep");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left

    presets().savePreset ("Keep");
    ASSERT_TRUE (presets().loadPreset ("Keep"));
    EXPECT_FLOAT_EQ (plain ("odaikoTune"), 100.0f);
}
