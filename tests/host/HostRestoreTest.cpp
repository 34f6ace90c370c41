// A strict host's state test, through the built bundles: set raw values, save, scramble,
// restore, and read every parameter back.
#include "host/BundleHost.h"

#include <gtest/gtest.h>

namespace odachron
{

using bundleHost::Format;

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (Format format)
    {
        juce::String error;
        auto plugin = bundleHost::load (format, 48000.0, 512, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
            bundleHost::prepare (*plugin, 48000.0, 512);
        return plugin;
    }

    /** LV2 takes parameter changes and restored state at the next process call. */
    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    void setRandomValues (juce::AudioPluginInstance& plugin, juce::Random& random)
    {
        for (auto* p : bundleHost::ownParameters (plugin))
            p->setValueNotifyingHost (random.nextFloat());
        processOneBlock (plugin);
    }

    void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        plugin.setStateInformation (state.getData(), (int) state.getSize());
        processOneBlock (plugin);
    }

    std::vector<float> values (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> result;
        for (auto* p : bundleHost::ownParameters (plugin))
            result.push_back (p->getValue());
        return result;
    }

    using HostRestore = ::testing::TestWithParam<Format>;
}

// What a host reads after restoring a state must not depend on what the instance held before:
// a fresh instance gives the reference. Toggles are the case JUCE gets wrong: they keep the raw
// value a host set, and the restore skips one whose snapped value already matches.
TEST_P (HostRestore, EveryParameterReadsBackWhatWasSaved)
{
    auto plugin = loadPrepared (GetParam());
    ASSERT_NE (plugin, nullptr);
    const auto parameters = bundleHost::ownParameters (*plugin);
    ASSERT_EQ (parameters.size(), 172);

    for (const juce::int64 seed : { 1, 2, 3 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random random (seed);
        setRandomValues (*plugin, random);
        const auto set = values (*plugin);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        auto fresh = loadPrepared (GetParam());
        ASSERT_NE (fresh, nullptr);
        restore (*fresh, state);
        const auto saved = values (*fresh);

        setRandomValues (*plugin, random);
        restore (*plugin, state);
        const auto restored = values (*plugin);

        int wrong = 0;
        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto index = (size_t) i;
            if (parameters[i]->isBoolean())
            {
                EXPECT_EQ (saved[index], set[index] >= 0.5f ? 1.0f : 0.0f) << parameters[i]->getName (100);
            }
            if (restored[index] != saved[index] && ++wrong <= 5)
                ADD_FAILURE() << parameters[i]->getName (100) << ": saved " << saved[index] << ", restored "
                              << restored[index];
        }
        EXPECT_EQ (wrong, 0);
    }
}
INSTANTIATE_TEST_SUITE_P (Bundles, HostRestore, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });

} // namespace odachron
