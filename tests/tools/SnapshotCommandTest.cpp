// odachron-render snapshot: the editor drawn into a PNG file, without a display.
#include "ToolTestSupport.h"

#include "editor/KitEditor.h"
#include "plugin/KitProcessor.h"

#include <cstdlib>

namespace
{
    /** The editor drawn in this process after its first tick, with pad selected. */
    juce::Image editorAsDrawnHere (const juce::String& preset, int pad)
    {
        KitProcessor processor;
        if (preset.isNotEmpty())
        {
            EXPECT_TRUE (processor.presetManager.loadPreset (preset)) << preset;
        }
        KitEditor editor (processor);
                editor.selectPad (pad);
        editor.poll();
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    juce::int64 differingPixels (const juce::Image& a, const juce::Image& b)
    {
        juce::int64 count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y).withAlpha (1.0f) != b.getPixelAt (x, y).withAlpha (1.0f) ? 1 : 0;
        return count;
    }

    /** Runs the tool as on a machine without an X server. */
    toolTest::ToolRun runWithoutDisplay (const juce::File& folder, const juce::StringArray& args)
    {
        const juce::String display (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "");
        unsetenv ("DISPLAY");
        auto run = toolTest::runTool (folder, args);
        if (display.isNotEmpty())
            setenv ("DISPLAY", display.toRawUTF8(), 1);
        return run;
    }
}

TEST (SnapshotCommand, DrawsTheEditorWithTheChosenPadAndPreset)
{
    struct Case
    {
        juce::StringArray options;
        juce::String preset;
        int pad;
        juce::String summary;
    };
    const Case cases[] {
        { {}, {}, 0, "1100 x 782, O-daiko selected, preset Init" },
        { { "--pad", "kachi", "--preset", "Factory/Gated Hits" }, "Factory/Gated Hits", 4,
          "1100 x 782, Kachi selected, preset Factory/Gated Hits" },
    };

    const auto folder = toolTest::scratchFolder();
    juce::Image previous;
    for (const auto& c : cases)
    {
        const auto png = folder.getChildFile ("editor.png");
        juce::StringArray args { "snapshot", "-o", "editor.png" };
        args.addArray (c.options);
        const auto run = runWithoutDisplay (folder, args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.summary)) << run.output;

        const auto written = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (written.isValid());
        ASSERT_EQ (written.getBounds(), juce::Rectangle<int> (0, 0, 1100, 782));
        EXPECT_EQ (differingPixels (written, editorAsDrawnHere (c.preset, c.pad)), 0) << c.summary;
        if (previous.isValid())
        {
            EXPECT_GT (differingPixels (written, previous), 1000) << "another pad and preset look different";
        }
        previous = written;
    }
}

TEST (SnapshotCommand, RefusesBadArgumentsAndWritesNothing)
{
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        juce::String message;
    };
    const Case cases[] {
        { { "snapshot" }, 2, "-o <editor.png> is required" },
        { { "snapshot", "-o", "e.png", "--pad", "9" }, 2, "unknown pad '9'" },
        { { "snapshot", "-o", "e.png", "--pad", "gong" }, 2, "unknown pad 'gong'" },
        { { "snapshot", "-o", "e.png", "--preset", "Factory/Nothing Here" }, 1, "unknown preset 'Factory/Nothing Here'" },
        { { "snapshot", "-o", "e.png", "--size", "2" }, 2, "unknown argument '--size'" },
    };
    const auto folder = toolTest::scratchFolder();
    for (const auto& c : cases)
    {
        const auto run = runWithoutDisplay (folder, c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_FALSE (folder.getChildFile ("e.png").exists()) << c.args.joinIntoString (" ");
    }
}
