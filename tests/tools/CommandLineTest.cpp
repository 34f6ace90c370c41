// The renderer's command-line rules, shared by every command: version, help, usage errors.
#include "ToolTestSupport.h"

using namespace toolTest;

namespace
{
    struct Streams
    {
        int exitCode = -1;
        juce::String out, err;
    };

    /** Runs odachron-render twice, keeping stdout the first time and stderr the second. */
    Streams runSeparately (const juce::StringArray& args)
    {
        Streams result;
        for (const auto stream : { juce::ChildProcess::wantStdOut, juce::ChildProcess::wantStdErr })
        {
            juce::StringArray command { ODACHRON_RENDER_TOOL };
            command.addArray (args);
            juce::ChildProcess process;
            if (! process.start (command, stream))
            {
                ADD_FAILURE() << "could not start odachron-render";
                return result;
            }
            (stream == juce::ChildProcess::wantStdOut ? result.out : result.err) = process.readAllProcessOutput();
            if (! process.waitForProcessToFinish (60000))
                ADD_FAILURE() << "odachron-render timed out: " << command.joinIntoString (" ");
            result.exitCode = (int) process.getExitCode();
        }
        return result;
    }
}

TEST (CommandLine, VersionNamesTheProductAndTheProjectVersionOnStdout)
{
    for (const char* option : { "--version", "-V" })
    {
        const auto run = runSeparately ({ option });
        EXPECT_EQ (run.exitCode, 0) << option;
        EXPECT_EQ (run.out, juce::String ("odachron-render (Taborix Odachron) ") + JucePlugin_VersionString + "\n");
        EXPECT_EQ (run.err, "");
    }
    EXPECT_TRUE (juce::String (JucePlugin_VersionString).matchesWildcard ("*.*.*", false));
}

TEST (CommandLine, HelpOfTheToolAndOfEveryCommandGoesToStdoutWithStatusZero)
{
    for (const char* command : { "", "hit", "midi", "demo", "presets", "pads", "params", "snapshot" })
    {
        juce::StringArray args;
        if (*command != 0)
            args.add (command);
        args.add ("--help");
        const auto run = runSeparately (args);
        EXPECT_EQ (run.exitCode, 0) << command;
        EXPECT_TRUE (run.out.startsWith ("Usage: odachron-render")) << command << ": " << run.out;
        EXPECT_EQ (run.err, "") << command;
    }
}

namespace
{
    /** Renders a short hit of pad with the settings, into a file named after the case. */
    juce::MemoryBlock hitWith (const juce::File& folder, const char* pad, const juce::StringArray& settings)
    {
        const auto file = folder.getNonexistentChildFile ("hit", ".wav");
        juce::StringArray args { "hit", "--pad", pad, "--tail-seconds", "0.3", "--format", "float32", "--quiet",
                                 "-o", file.getFullPathName() };
        for (const auto& setting : settings)
            args.addArray ({ "--set", setting });
        const auto run = runTool (folder, args);
        EXPECT_EQ (run.exitCode, 0) << settings.joinIntoString (" ") << ": " << run.output;
        EXPECT_EQ (run.output, "") << "--quiet";
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }
}

TEST (CommandLine, SetTakesWhatTheParameterShowsItsUnitsAndItsChoiceLabelsInAnyCase)
{
    const auto folder = scratchFolder();
    const struct
    {
        const char* pad;
        juce::StringArray asText, asNumber;
    } cases[] {
        { "kachi", { "kachiTune=2.2kHz" }, { "kachiTune=2200" } },
        { "kachi", { "kachiTune=2200Hz" }, { "kachiTune=2200" } },
        { "kachi", { "kachiTune=2.2 KHZ" }, { "kachiTune=2200" } },
        { "kachi", { "kachiPan=L20" }, { "kachiPan=-20" } },
        { "kachi", { "kachiPan=r45" }, { "kachiPan=45" } },
        { "kachi", { "kachiPan=C" }, { "kachiPan=0" } },
        { "kachi", { "kachiLevel=-3.0 dB" }, { "kachiLevel=-3" } },
        { "kachi", { "kachiDecay=120 ms" }, { "kachiDecay=120" } },
        { "kachi", { "kachiCrush=60 %", "kachiCrushFade=1.50 s" }, { "kachiCrush=60", "kachiCrushFade=1500" } },
        { "kachi", { "reverbGate=150ms" }, { "reverbGate=150" } },
        { "swell", { "swellLength=2 bars" }, { "swellLength=3" } },
        { "swell", { "swellLength=1 BEAT" }, { "swellLength=0" } },
        { "swell", { "swellReverse=on" }, { "swellReverse=1" } },
        { "swell", { "swellReverse=Yes" }, { "swellReverse=1" } },
    };
    for (const auto& c : cases)
    {
        const auto text = hitWith (folder, c.pad, c.asText);
        EXPECT_GT (text.getSize(), 1000u);
        EXPECT_TRUE (text == hitWith (folder, c.pad, c.asNumber)) << c.asText.joinIntoString (" ");
        EXPECT_FALSE (text == hitWith (folder, c.pad, {})) << c.asText.joinIntoString (" ") << " changed nothing";
    }

    // The texts the user typed, none of which a hit can hear.
    for (const char* setting : { "kachiRoll=1/8", "kachiRoll=Build", "kachiMute=on", "kachiMute=OFF", "odaikoPan=L20",
                                 "odaikoCrushFade=Off", "kachiLivPitch=false" })
        hitWith (folder, "kachi", { setting });
}

TEST (CommandLine, SetRefusesValuesOutsideTheRangeAndNamesIt)
{
    const auto folder = scratchFolder();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const struct { const char* setting; const char* message; } cases[] {
        { "kachiTune=9000", "kachiTune=9000 is out of range: 800 to 4000 Hz" },
        { "kachiTune=9 kHz", "kachiTune=9 kHz is out of range: 800 to 4000 Hz" },
        { "kachiLevel=+7 dB", "kachiLevel=+7 dB is out of range: -24 to 6 dB" },
        { "kachiPan=-101", "kachiPan=-101 is out of range: -100 to 100, shown L100 to R100" },
        { "kachiCrushFade=5 s", "kachiCrushFade=5 s is out of range: 0 to 4000 ms, shown Off to 4.00 s" },
        { "kachiRoll=5", "kachiRoll=5 is out of range: one of Off, 1/8, 1/16, 1/32, Build, or 0 to 4" },
        { "kachiMute=2", "kachiMute=2 is out of range: on or off, 1 or 0" },
        { "kachiTune=loud", "malformed value 'loud' for kachiTune: it takes 800 to 4000 Hz" },
        { "kachiTune=2200 ms", "malformed value '2200 ms' for kachiTune" },
        { "kachiTune=nan", "malformed value 'nan' for kachiTune" },
        { "kachiPan=L150", "malformed value 'L150' for kachiPan: it takes -100 to 100, shown L100 to R100" },
        { "kachiRoll=1/64", "malformed value '1/64' for kachiRoll: it takes one of Off, 1/8" },
        { "kachiMute=maybe", "malformed value 'maybe' for kachiMute: it takes on or off" },
    };
    for (const auto& c : cases)
    {
        const auto run = runTool (folder, { "hit", "--pad", "kachi", "--set", c.setting, "-o", out });
        EXPECT_EQ (run.exitCode, 2) << c.setting;
        EXPECT_TRUE (run.output.startsWith (juce::String ("odachron-render hit: ") + c.message)) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()).size(), 1) << run.output;
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (CommandLine, ASnappedValueIsSetToTheStepWithAWarningThatQuietSilences)
{
    const auto folder = scratchFolder();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto loud = runTool (folder, { "hit", "--pad", "kachi", "--set", "kachiTune=2200.4", "-o", out });
    EXPECT_EQ (loud.exitCode, 0) << loud.output;
    EXPECT_TRUE (loud.output.contains ("warning: kachiTune=2200.4 was set to 2200, shown as 2.2 kHz")) << loud.output;
    const auto quiet = runTool (folder, { "hit", "--pad", "kachi", "--set", "kachiTune=2200.4", "-o", out, "--quiet" });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_EQ (quiet.output, "");
}
