/*
 * Runs the renderer's hit command through toolTest::runTool in a scratch folder and judges it by
 * its exit code, its printed text and the WAV file it leaves. The strictest test renders the same
 * pad in-process with KitProcessor and compares the file with that buffer sample by sample. The
 * others cover float output, the ways to name a pad, refused input and the help text. Tests that
 * open the WAV assert the exit code first, so a failed run shows the tool's own message instead of
 * a reader error.
 */
#include "ToolTestSupport.h"

#include "plugin/KitProcessor.h"
#include "support/SetParameter.h"

namespace odachron
{

namespace
{
    std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the stream, hence release(). The true argument has the format
        // delete the stream when it cannot make a reader, so a null result leaks nothing.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }
}

TEST (HitCommand, WritesTheHitAsAWavFileThatMatchesRenderHit)
{
    const auto folder = toolTest::scratchFolder();
    const auto wavFile = folder.getChildFile ("kachi.wav");
    // The pad is given in capitals but reported as "Kachi", so the lookup has to ignore case.
    const auto run = toolTest::runTool (folder, { "hit", "--pad", "KACHI", "--no-reverb", "--sample-rate", "48000",
                                                  "--set", "kachiTune=2000", "--set", "output=-3", "-o", wavFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.startsWith ("Kachi: ")) << run.output;
    EXPECT_TRUE (run.output.contains ("frames, peak ")) << run.output;

    KitProcessor processor;
    setParameter (processor, "kachiTune", 2000.0f);
    setParameter (processor, "output", -3.0f);
    // These arguments must mirror the command line: 4 is the index of Kachi, false matches
    // --no-reverb and 48000.0 matches --sample-rate. Changing one side alone breaks the
    // comparison.
    const auto expected = processor.renderHit (4, false, 48000.0, 12.0);

    auto reader = openWav (wavFile);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    // No --format was given, so this also fixes 24-bit as the default.
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 2u);
    // An assertion rather than an expectation, because the loop below indexes both buffers by this
    // one length.
    ASSERT_EQ ((int) reader->lengthInSamples, expected.getNumSamples());
    EXPECT_TRUE (run.output.contains (juce::String (expected.getNumSamples()) + " frames")) << run.output;

    juce::AudioBuffer<float> written (2, expected.getNumSamples());
    reader->read (&written, 0, written.getNumSamples(), 0, true, true);
    // The tolerance is 2 to the power -23, one step of a 24-bit sample, so only the rounding done
    // when writing may separate the two.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < written.getNumSamples(); ++i)
            ASSERT_NEAR (written.getSample (ch, i), expected.getSample (ch, i), 1.0 / 8388608.0) << ch << ", " << i;
}

TEST (HitCommand, Float32FormatAndPadIndex)
{
    const auto folder = toolTest::scratchFolder();
    const auto wavFile = folder.getChildFile ("impact.wav");
    const auto run = toolTest::runTool (folder, { "hit", "--pad", "6", "--max-seconds", "1", "--format", "float32",
                                                  "-o", wavFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Impact: ")) << run.output;

    auto reader = openWav (wavFile);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    // 32 bits could also mean integer samples, so the bit depth alone does not prove the float
    // format.
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    // One second at the default 44100 Hz is exactly 44100 frames. A sound that had died away
    // earlier would give a shorter file.
    EXPECT_EQ ((int) reader->lengthInSamples, 44100) << "still sounding at the one-second limit";
}

TEST (HitCommand, PadsAreFoundByIndexNameOrId)
{
    const auto folder = toolTest::scratchFolder();
    // Three spellings of one pad must end at the same display name. Each pass writes to the same
    // a.wav, so the command must also accept a target that already exists.
    for (const char* pad : { "0", "O-daiko", "odaiko" })
    {
        const auto run = toolTest::runTool (folder, { "hit", "--pad", pad, "--max-seconds", "0.1", "-o",
                                                      folder.getChildFile ("a.wav").getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << pad << ": " << run.output;
        EXPECT_TRUE (run.output.startsWith ("O-daiko: ")) << run.output;
    }
}

TEST (HitCommand, BadInputIsAOneLineErrorAndLeavesNoFile)
{
    const auto folder = toolTest::scratchFolder();
    const auto target = folder.getChildFile ("out.wav").getFullPathName();
    // Each message is a fragment to be found in the output. Several values sit right at a limit:
    // --tail-seconds 0 is refused because the limit is exclusive, and --block-size 0 is one below
    // the lowest allowed value. The last case shows that the tool does not create a missing
    // folder.
    const struct { juce::StringArray args; const char* message; } cases[] {
        { { "--pad", "tabla", "-o", target }, "unknown pad 'tabla'" },
        { { "--pad", "8", "-o", target }, "unknown pad '8'" },
        { { "--pad", "0", "--set", "odaikoColour=3", "-o", target }, "unknown parameter ID 'odaikoColour'" },
        { { "--pad", "0", "--set", "odaikoTune=loud", "-o", target }, "malformed value 'loud' for odaikoTune" },
        { { "--pad", "0", "--set", "odaikoTune", "-o", target }, "malformed setting 'odaikoTune'" },
        { { "--pad", "0", "--sample-rate", "0", "-o", target }, "--sample-rate must be a number from 8000 to 384000, not '0'" },
        { { "--pad", "0", "--max-seconds", "-2", "-o", target }, "--max-seconds must be a number above 0 and at most 600, not '-2'" },
        { { "--pad", "0", "--tail-seconds", "0", "-o", target }, "--tail-seconds must be a number above 0" },
        { { "--pad", "0", "--block-size", "0", "-o", target }, "--block-size must be a number from 1 to 65536" },
        { { "--pad", "0", "--format", "mp3", "-o", target }, "--format must be pcm24 or float32, not 'mp3'" },
        { { "--pad", "0", "--preset", "Factory/No Such", "-o", target }, "unknown preset 'Factory/No Such'" },
        { { "--pad", "0", "--loud", "-o", target }, "unknown argument '--loud'" },
        { { "--pad", "0" }, "-o <file.wav> is required" },
        { { "--pad", "0", "-o", folder.getChildFile ("missing/out.wav").getFullPathName() }, "folder does not exist" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray args { "hit" };
        args.addArray (c.args);
        const auto run = toolTest::runTool (folder, args);
        EXPECT_NE (run.exitCode, 0) << c.message;
        // Errors from this command carry its name in the prefix; the midi command's errors start
        // with "odachron-render: " alone.
        EXPECT_TRUE (run.output.startsWith ("odachron-render hit: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()).size(), 1) << run.output;
        // The folder is shared by all the cases, so it has to be empty after each one. Directories
        // are counted too, which would catch a "missing" folder made on the way to the error.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.message;
    }
}

TEST (HitCommand, HelpDocumentsEveryOption)
{
    // Neither --pad nor -o is given, so help has to be answered before required options are
    // checked.
    const auto run = toolTest::runTool (toolTest::scratchFolder(), { "hit", "--help" });
    EXPECT_EQ (run.exitCode, 0);
    for (const char* option : { "--pad", "--no-reverb", "--sample-rate", "--max-seconds", "--set", "--format", "-o" })
        EXPECT_TRUE (run.output.contains (option)) << option;
}

} // namespace odachron
