// A HOME that names a folder that does not exist (a stale or mistyped setting): the plug-in and
// the renderer work without their folders and create nothing there, not the home itself.
#include "plugin/KitProcessor.h"

#include "support/JuceReports.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Points HOME at a path that does not exist for the length of one test. The members initialise in
// declaration order, so realHome holds the old setting before the constructor's body replaces it.
// GoogleTest destroys the fixture even after a failed assertion, so the setting comes back either
// way.
class MissingHome : public ::testing::Test
{
protected:
    MissingHome() : realHome (std::getenv ("HOME"))
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~MissingHome() override
    {
        setenv ("HOME", realHome.toRawUTF8(), 1);
        missingParent.deleteRecursively();
    }

    // Copied into a String at once, because the pointer from getenv may no longer be valid after
    // setenv.
    const juce::String realHome;
    const juce::File missingParent = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                         .getNonexistentChildFile ("odachron-missing-home", "", false);
    // Two levels deep, so that creating either the home or only its parent makes missingParent
    // exist.
    const juce::File home = missingParent.getChildFile ("user");

    juce::File realHomeFile() const { return juce::File (realHome); }
};

TEST_F (MissingHome, TheProcessorCreatesNothingWhereTheHomeShouldBe)
{
    {
        KitProcessor processor; // would install the factory presets
        EXPECT_FALSE (processor.saveDefaultNotes());
        EXPECT_FALSE (processor.presetManager.savePreset ("Mine/First"));
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, processor.kit.pads[0].defaultNote, (juce::uint8) 100), 0);
        processor.prepareToPlay (48000.0, 512);
        processor.processBlock (buffer, midi);
        EXPECT_GT (buffer.getMagnitude (0, 512), 1.0e-3f) << "it still plays";
    }
    // Checked once the processor is destroyed, so anything its destructor writes counts too.
    EXPECT_FALSE (missingParent.exists());
}

TEST_F (MissingHome, TheRendererCreatesNothingWhereTheHomeShouldBe)
{
    // Written outside missingParent, so that the output file cannot itself create the folder being
    // checked.
    const auto output = realHomeFile().getChildFile ("missing-home-hit.wav");
    juce::ChildProcess render;
    ASSERT_TRUE (render.start (juce::StringArray { ODACHRON_RENDER_TOOL, "hit", "--pad", "Kachi", "-o",
                                                   output.getFullPathName(), "--quiet" }));
    // Reads until the tool closes its output, so a full pipe cannot block it before the wait
    // below.
    const auto printed = render.readAllProcessOutput();
    render.waitForProcessToFinish (120000);
    EXPECT_EQ (render.getExitCode(), 0u) << printed;
    EXPECT_TRUE (withoutJuceReports (printed));
    EXPECT_TRUE (output.existsAsFile());
    output.deleteFile();
    EXPECT_FALSE (missingParent.exists());
}
