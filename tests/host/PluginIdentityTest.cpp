// What a host sees when it scans and loads the built bundles.
#include "host/BundleHost.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow" // in the VST3 SDK's own headers
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

namespace odachron
{

using bundleHost::Format;

namespace
{
    // Each test runs once per bundle format on an instance of its own. SetUp loads it but does not
    // prepare it, so a test that processes audio has to call prepare first and release the
    // resources afterwards.
    class HostedPlugin : public ::testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = bundleHost::load (GetParam(), 48000.0, 512, error);
            // A fatal failure here makes GoogleTest skip the test body, which is why the tests use
            // plugin without a null check.
            ASSERT_NE (plugin, nullptr) << error;
        }

        // Follows the bus count the plug-in reports, so there is one entry per output bus; the
        // input list stays empty. Tests copy this layout and change single entries.
        juce::AudioProcessor::BusesLayout stereoEverywhere() const
        {
            juce::AudioProcessor::BusesLayout layout;
            for (int i = 0; i < plugin->getBusCount (false); ++i)
                layout.outputBuses.add (juce::AudioChannelSet::stereo());
            return layout;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    // The position in this list is the expected bus index (Okedo is 3), and its length is the
    // expected number of output buses.
    const juce::StringArray outputNames { "Main", "O-daiko", "Nagado", "Okedo", "Shime", "Kachi",
                                          "Ensemble", "Impact", "Swell", "Reverb" };
}

TEST_P (HostedPlugin, ReportsItsIdentity)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Taborix Odachron");
    EXPECT_EQ (description.manufacturerName, "Corvalen");
    EXPECT_TRUE (description.isInstrument);
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (description.category, "Instrument|Drum");
        EXPECT_EQ (description.version, "0.2.0");
    }
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

namespace
{
    /** The VST3 program list as a validator reads it, straight from the component's IUnitInfo:
        JUCE's host only shows programs when there are two or more. */
    juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& plugin)
    {
        // getExtensions calls the visit method that fits the plug-in's format. The other methods
        // keep their empty defaults, so a plug-in that is not VST3 yields an empty list.
        struct Visitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                Steinberg::Vst::IUnitInfo* units = nullptr;
                auto* component = client.getIComponentPtr();
                // A successful queryInterface adds a reference, which the release call after the
                // loops gives back. A component without the interface leaves the list empty.
                if (component == nullptr
                    || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
                    || units == nullptr)
                    return;
                // The names of all lists go into one flat array, so an extra program in any list
                // breaks the comparison with the single name Init.
                for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
                {
                    Steinberg::Vst::ProgramListInfo info {};
                    if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                        continue;
                    for (Steinberg::int32 i = 0; i < info.programCount; ++i)
                    {
                        // Zeroed first, so that a call that writes nothing leaves an empty string.
                        // That entry is still added and makes the comparison with Init fail.
                        Steinberg::Vst::String128 name {};
                        units->getProgramName (info.id, i, name);
                        names.add (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name)));
                    }
                }
                units->release();
            }
            juce::StringArray names;
        } visitor;
        plugin.getExtensions (visitor);
        return visitor.names;
    }
}

TEST_P (HostedPlugin, NamesItsOneProgram)
{
    if (GetParam() == Format::vst3)
        EXPECT_EQ (vst3ProgramNames (*plugin), juce::StringArray ({ "Init" }));
    else
    {
        EXPECT_EQ (plugin->getNumPrograms(), 1);
        EXPECT_EQ (plugin->getProgramName (0), "Init");
    }
}

TEST_P (HostedPlugin, HasNoInputsAndTenStereoOutputsInPadOrder)
{
    EXPECT_EQ (plugin->getBusCount (true), 0);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    // Fatal, because the loop below asks for one bus per expected name and uses the pointer it
    // gets.
    ASSERT_EQ (plugin->getBusCount (false), outputNames.size());
    for (int i = 0; i < outputNames.size(); ++i)
    {
        const auto* bus = plugin->getBus (false, i);
        EXPECT_EQ (bus->getName(), outputNames[i]);
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo()) << outputNames[i];
    }
}

TEST_P (HostedPlugin, ExposesAllParametersInHostOrder)
{
    const auto own = bundleHost::ownParameters (*plugin);
    EXPECT_EQ (own.size(), 172);
    for (const char* id : { "odaikoTune", "shimeCrushFade", "impactBody", "swellReverse", "output", "reverbOwnOut" })
        EXPECT_NE (bundleHost::findParameter (*plugin, GetParam(), id), nullptr) << id;
    EXPECT_EQ (bundleHost::findParameter (*plugin, GetParam(), "impactDecay"), nullptr);

    if (GetParam() == Format::vst3) // LV2 hosts list parameters in their own order
    {
        // These two compare pointers: the first and last parameters must be the very objects the
        // ids lead to. The text 58 Hz is the default, as nothing has been set yet.
        EXPECT_EQ (own.getFirst(), bundleHost::findParameter (*plugin, GetParam(), "odaikoTune"));
        EXPECT_EQ (own.getLast(), bundleHost::findParameter (*plugin, GetParam(), "reverbOwnOut"));
        EXPECT_EQ (own.getFirst()->getName (100), "O-daiko Tune");
        EXPECT_EQ (own.getFirst()->getCurrentValueAsText(), "58 Hz");
    }
}

TEST_P (HostedPlugin, AcceptsStereoOrDisabledBusesOnly)
{
    auto layout = stereoEverywhere();
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout));

    auto mainMono = layout;
    mainMono.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (mainMono));

    auto padSurround = layout;
    padSurround.outputBuses.getReference (3) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (padSurround));

    if (GetParam() == Format::lv2)
        return; // LV2 ports are fixed: a host cannot switch single outputs off there

    auto onlyMain = layout;
    // Starting at 1 leaves Main as the one enabled bus; the plug-in must accept the other nine
    // being off.
    for (int i = 1; i < onlyMain.outputBuses.size(); ++i)
        onlyMain.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (onlyMain));
}

TEST_P (HostedPlugin, ProcessesFiniteSilenceWithoutInput)
{
    bundleHost::prepare (*plugin, 48000.0, 512);
    juce::AudioBuffer<float> buffer (plugin->getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        buffer.setSample (0, 0, 123.0f); // the plug-in must overwrite what the host leaves there
        plugin->processBlock (buffer, midi);
        // The comparison is exact, so the marker, a NaN or the faintest noise fails it. ASSERT
        // ends the test at the first bad sample instead of reporting thousands.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
    }
    plugin->releaseResources();
}

// The lambda makes the format name the last part of each test name; GoogleTest requires these
// suffixes to be unique within the suite.
INSTANTIATE_TEST_SUITE_P (Bundles, HostedPlugin, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });

} // namespace odachron
