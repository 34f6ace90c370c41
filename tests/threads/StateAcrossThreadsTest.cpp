// The plug-in driven from three threads at once, as some hosts do: the editor open on the
// message thread, audio blocks on an audio thread, and a third thread saving and restoring the
// state. CI also runs this program built with ThreadSanitizer (.ci/tsan).
#include "editor/KitEditor.h"
#include "editor/harness/WindowTest.h"
#include "plugin/KitProcessor.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace odachron
{

namespace
{
    using Values = std::map<juce::String, double>;

    /** The preset name and parameter values a state blob holds. */
    std::pair<juce::String, Values> contentOf (const juce::MemoryBlock& blob)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        if (xml == nullptr)
            return {};
        Values values;
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
        return { xml->getStringAttribute ("presetName"), values };
    }

    bool sameValues (const Values& a, const Values& b)
    {
        if (a.size() != b.size())
            return false;
        for (const auto& [id, value] : a)
            if (const auto other = b.find (id); other == b.end() || std::abs (other->second - value) > 1e-3)
                return false;
        return true;
    }

    class StateAcrossThreads : public guiTest::WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();
            if (IsSkipped())
                return;
            processor = std::make_unique<KitProcessor>();
            processor->prepareToPlay (48000.0, blockSize);
            editor = std::make_unique<KitEditor> (*processor);
            window = std::make_unique<guiTest::TestWindow> (*editor);
            ASSERT_TRUE (window->showAndWait());
        }

        void TearDown() override
        {
            window.reset();
            editor.reset();
            processor.reset();
            WindowTest::TearDown();
        }

        /** Blocks with a hit now and then, at about the pace of a real audio thread. */
        void playUntil (const std::atomic<bool>& stop)
        {
            juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), blockSize);
            juce::MidiBuffer midi;
            for (int block = 0; ! stop.load(); ++block)
            {
                midi.clear();
                if (block % 8 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block / 8) % 12, (juce::uint8) 100), 0);
                processor->processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        static constexpr int blockSize = 256;
        std::unique_ptr<KitProcessor> processor;
        std::unique_ptr<KitEditor> editor;
        std::unique_ptr<guiTest::TestWindow> window;
    };
}

TEST_F (StateAcrossThreads, AStateSavedOnAnyThreadPairsEachPresetNameWithItsOwnValues)
{
    // The states of two presets, as a host keeps them.
    const juce::StringArray names { "Factory/Gated Hits", "Factory/Trailer Taiko" };
    std::map<juce::String, Values> expected;
    std::vector<juce::MemoryBlock> blobs;
    for (const auto& name : names)
    {
        ASSERT_TRUE (processor->presetManager.loadPreset (name));
        auto& blob = blobs.emplace_back();
        processor->getStateInformation (blob);
        expected[name] = contentOf (blob).second;
    }
    ASSERT_FALSE (sameValues (expected[names[0]], expected[names[1]]));

    std::atomic<bool> stop { false };
    std::atomic<int> saved { 0 };
    std::mutex mismatchLock;
    juce::StringArray mismatches;

    std::thread audio ([&] { playUntil (stop); });
    std::thread host ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& blob = blobs[(size_t) (i % 2)];
            processor->setStateInformation (blob.getData(), (int) blob.getSize());
            juce::MemoryBlock out;
            processor->getStateInformation (out);
            const auto [name, values] = contentOf (out);
            const auto wanted = expected.find (name);
            if (wanted == expected.end() || ! sameValues (values, wanted->second))
            {
                const std::scoped_lock lock (mismatchLock);
                mismatches.add (name);
            }
            ++saved;
        }
    });

    // Meanwhile the editor ticks, shows the name and previews, and the user steps presets.
    for (int step = 0; step < 40; ++step)
    {
        processor->presetManager.loadPreset (names[step % 2]);
        guiTest::runMessageLoopFor (25);
    }
    stop = true;
    audio.join();
    host.join();

    EXPECT_GT (saved.load(), 10);
    EXPECT_TRUE (mismatches.isEmpty()) << mismatches.size() << " saved states paired a name with other values, e.g. "
                                       << mismatches[0];

    // Once all is quiet, the bar shows what is loaded.
    const auto current = processor->presetManager.currentName();
    EXPECT_TRUE (names.contains (current)) << current;
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return editor->getPresetBar().nameButton.getButtonText() == current; }));
}

} // namespace odachron
