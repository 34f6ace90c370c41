// odachron-render snapshot: the editor drawn into a PNG file, without a display.
#include "ToolTestSupport.h"

#include "editor/KitEditor.h"
#include "plugin/KitProcessor.h"

#include <cstdlib>

namespace odachron
{

namespace
{
    /** The editor drawn in this process after its first tick, with pad selected. */
    juce::Image editorAsDrawnHere (const juce::String& preset, int pad, float scale = 1.0f)
    {
        // A fresh processor for each call means no preset, pad choice or parameter from an earlier
        // picture carries over. An empty preset leaves the processor in the state it is
        // constructed in, which the first case below compares with the tool's Init picture.
        KitProcessor processor;
        if (preset.isNotEmpty())
        {
            EXPECT_TRUE (processor.presetManager.loadPreset (preset)) << preset;
        }
        KitEditor editor (processor);
        editor.selectPad (pad);
        // poll() is called by hand because no message loop runs here to deliver the tick. It comes
        // after selectPad(), so the tick already sees the chosen pad.
        editor.poll();
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
    }

    juce::int64 differingPixels (const juce::Image& a, const juce::Image& b)
    {
        // Alpha is forced to 1 on both sides so that only colour counts, since a PNG read back and
        // a fresh snapshot may store opacity differently. The loops cover the bounds of a, so
        // callers check the size first. Otherwise extra rows or columns in b would go uncounted.
        juce::int64 count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y).withAlpha (1.0f) != b.getPixelAt (x, y).withAlpha (1.0f) ? 1 : 0;
        return count;
    }

    /** How sharp a picture is: the summed brightness steps between neighbouring pixels. */
    double edgeEnergy (const juce::Image& image)
    {
        // Only horizontal neighbours are compared, which is why x starts at 1. A step from 0 to 1
        // adds 1 whether taken at once or by way of 0.5, so the sum falls when thin detail loses
        // contrast: a one-pixel line of 1 on 0 adds 2, but only 1 once it is smeared down to 0.5.
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 1; x < image.getWidth(); ++x)
                sum += std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - image.getPixelAt (x - 1, y).getPerceivedBrightness());
        return sum;
    }

    /** Runs the tool as on a machine without an X server. */
    toolTest::ToolRun runWithoutDisplay (const juce::File& folder, const juce::StringArray& args)
    {
        // The value is copied before unsetenv, because the pointer getenv returns need not stay
        // valid once the environment changes. The tool inherits this process's environment, so the
        // variable has to be gone before the run starts.
        const juce::String display (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "");
        unsetenv ("DISPLAY");
        auto run = toolTest::runTool (folder, args);
        // Put back for the tests that follow. An empty DISPLAY is treated like an unset one and
        // stays unset.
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
    // Holds the picture of the case before, and is invalid in the first round, so the comparison
    // between cases starts with the second.
    juce::Image previous;
    for (const auto& c : cases)
    {
        const auto png = folder.getChildFile ("editor.png");
        // The relative name lands in the scratch folder because runTool makes that the working
        // directory. The second case writes over the first one's file.
        juce::StringArray args { "snapshot", "-o", "editor.png" };
        args.addArray (c.options);
        const auto run = runWithoutDisplay (folder, args);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.summary)) << run.output;

        const auto written = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (written.isValid());
        // A size mismatch ends the test here, as a pixel count between pictures of different sizes
        // would mean little.
        ASSERT_EQ (written.getBounds(), juce::Rectangle<int> (0, 0, 1100, 782));
        EXPECT_EQ (differingPixels (written, editorAsDrawnHere (c.preset, c.pad)), 0) << c.summary;
        if (previous.isValid())
        {
            // 1000 of 1100 x 782 = 860,200 pixels is a low bar, but it fails if --pad and --preset
            // are accepted and then ignored.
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
    // An unknown preset exits with 1, the other refusals here with 2. "nan" has its own row
    // because it compares false with both limits, so a check written as "below 0.5 or above 2"
    // would let it through.
    const Case cases[] {
        { { "snapshot" }, 2, "-o <editor.png> is required" },
        { { "snapshot", "-o", "e.png", "--pad", "9" }, 2, "unknown pad '9'" },
        { { "snapshot", "-o", "e.png", "--pad", "gong" }, 2, "unknown pad 'gong'" },
        { { "snapshot", "-o", "e.png", "--preset", "Factory/Nothing Here" }, 1, "unknown preset 'Factory/Nothing Here'" },
        { { "snapshot", "-o", "e.png", "--size", "2" }, 2, "unknown argument '--size'" },
        { { "snapshot", "-o", "e.png", "--scale", "0.4" }, 2, "--scale must be a number from 0.5 to 2" },
        { { "snapshot", "-o", "e.png", "--scale", "2.5" }, 2, "--scale must be a number from 0.5 to 2" },
        { { "snapshot", "-o", "e.png", "--scale", "nan" }, 2, "--scale must be a number from 0.5 to 2" },
        { { "snapshot", "-o", "e.png", "--scale", "x2" }, 2, "--scale must be a number from 0.5 to 2" },
    };
    // One folder serves all the cases, so a file left behind by one refusal also fails those after
    // it.
    const auto folder = toolTest::scratchFolder();
    for (const auto& c : cases)
    {
        const auto run = runWithoutDisplay (folder, c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_FALSE (folder.getChildFile ("e.png").exists()) << c.args.joinIntoString (" ");
    }
}

TEST (SnapshotCommand, AtScale2DrawsTheEditorAgainAtTwiceTheSizeSharperThanAnEnlargement)
{
    const auto folder = toolTest::scratchFolder();
    const auto run = runWithoutDisplay (folder, { "snapshot", "-o", "big.png", "--scale", "2" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("2200 x 1564, O-daiko selected")) << run.output;
    const auto big = juce::ImageFileFormat::loadFrom (folder.getChildFile ("big.png"));
    ASSERT_EQ (big.getBounds(), juce::Rectangle<int> (0, 0, 2200, 1564));
    EXPECT_EQ (differingPixels (big, editorAsDrawnHere ({}, 0, 2.0f)), 0);

    // The 1x picture enlarged has softer edges than the one drawn at 2x.
    const auto enlarged = editorAsDrawnHere ({}, 0).rescaled (2200, 1564, juce::Graphics::highResamplingQuality);
    // 100,000 is about 3% of the 2200 x 1564 = 3,440,800 pixels, which a tool that merely enlarged
    // its 1x picture in this way would not reach.
    EXPECT_GT (differingPixels (big, enlarged), 100000);
    EXPECT_GT (edgeEnergy (big), 1.15 * edgeEnergy (enlarged)); // measured 1.28
}

} // namespace odachron
