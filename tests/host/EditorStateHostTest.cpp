// What a host saves while the plug-in's editor is open, through the built VST3 and LV2 bundles:
// the same values as an instance whose editor never opened saves.
#include "editor/harness/WindowTest.h"
#include "host/BundleHost.h"

namespace odachron
{

using bundleHost::Format;

namespace
{
    class HostedEditorState : public guiTest::WindowTest, public ::testing::WithParamInterface<Format>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
        {
            juce::String error;
            auto plugin = bundleHost::load (GetParam(), 48000.0, 512, error);
            EXPECT_NE (plugin, nullptr) << error;
            if (plugin != nullptr)
                bundleHost::prepare (*plugin, 48000.0, 512);
            return plugin;
        }

        /** LV2 takes parameter changes and restored state at the next process call. */
        static void processOneBlock (juce::AudioPluginInstance& plugin)
        {
            juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), 512);
            juce::MidiBuffer midi;
            plugin.processBlock (buffer, midi);
        }

        static void setValues (juce::AudioPluginInstance& plugin, juce::int64 seed)
        {
            juce::Random random (seed);
            for (auto* p : bundleHost::ownParameters (plugin))
                p->setValueNotifyingHost (random.nextFloat());
            processOneBlock (plugin);
        }

        /** The values a fresh instance reads back from the state this one saves now. */
        std::vector<float> savedValues (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            auto fresh = loadPrepared();
            std::vector<float> result;
            if (fresh == nullptr)
                return result;
            fresh->setStateInformation (state.getData(), (int) state.getSize());
            processOneBlock (*fresh);
            for (auto* p : bundleHost::ownParameters (*fresh))
                result.push_back (p->getValue());
            return result;
        }
    };
}

// While an editor shows, the plug-in's parameter tree copies its values into its saved form only
// when the state is saved: a host's save right after it moved every parameter, and again after it
// moved them once more with the editor still open, must hold every new value.
TEST_P (HostedEditorState, AStateSavedWhileTheEditorIsOpenHoldsEveryValueTheHostSet)
{
    auto plugin = loadPrepared();
    auto reference = loadPrepared(); // never shows an editor
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (reference, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    guiTest::TestWindow window (*editor);
    window.showAndWait (200);
    guiTest::runMessageLoopFor (1500); // the editor settles into its idle pace

    for (const juce::int64 seed : { 11, 12 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        setValues (*plugin, seed);
        setValues (*reference, seed);
        guiTest::runMessageLoopFor (100);
        const auto expected = savedValues (*reference);
        const auto saved = savedValues (*plugin);
        ASSERT_EQ (saved.size(), expected.size());
        ASSERT_EQ (saved.size(), 172u);
        int wrong = 0;
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i] != expected[i] && ++wrong <= 5)
                ADD_FAILURE() << "parameter " << i << ": saved " << saved[i] << ", expected " << expected[i];
        EXPECT_EQ (wrong, 0);
    }

    editor.reset();
    guiTest::runMessageLoopFor (20);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditorState, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });

} // namespace odachron
