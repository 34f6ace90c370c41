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
