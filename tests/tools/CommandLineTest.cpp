// The renderer's command-line rules, shared by every command: version, help, usage errors.
#include "ToolTestSupport.h"

#include <map>

using namespace toolTest;

namespace
{
    struct Streams
    {
        // Stays -1 until a run has ended, so a program that could not start is not taken for one
        // that succeeded.
        int exitCode = -1;
        juce::String out, err;
    };

    /** Runs odachron-render twice, keeping stdout the first time and stderr the second. */
    Streams runSeparately (const juce::StringArray& args)
    {
        Streams result;
        // Asked for both streams at once, ChildProcess mixes them in one pipe, so telling them
        // apart takes a run for each. The arguments must therefore give the same result twice.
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
            // Reads until the program closes the stream, before waiting for its end; a program
            // with much to print would otherwise block on a full pipe.
            const auto output = process.readAllProcessOutput();
            EXPECT_TRUE (withoutJuceReports (output)) << command.joinIntoString (" ");
            (stream == juce::ChildProcess::wantStdOut ? result.out : result.err) = output;
            if (! process.waitForProcessToFinish (60000))
                ADD_FAILURE() << "odachron-render timed out: " << command.joinIntoString (" ");
            // The second run's status replaces the first's.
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
        // Compares the whole of stdout, so an extra line or a missing newline fails too.
        EXPECT_EQ (run.out, juce::String ("odachron-render (Taborix Odachron) ") + JucePlugin_VersionString + "\n");
        EXPECT_EQ (run.err, "");
    }
    // The comparison above would hold for whatever text the macro has. This asks for at least two
    // dots: 1.2.3 passes and 1.2 does not.
    EXPECT_TRUE (juce::String (JucePlugin_VersionString).matchesWildcard ("*.*.*", false));
}

TEST (CommandLine, HelpOfTheToolAndOfEveryCommandGoesToStdoutWithStatusZero)
{
    // The empty name stands for the tool without a command; it is left out of the arguments below,
    // since an empty argument is not the same as none.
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
        // Takes the first free name, hit.wav and then hit (2).wav and so on, so renders of one
        // test do not write over each other.
        const auto file = folder.getNonexistentChildFile ("hit", ".wav");
        // Float samples keep small differences that rounding to integers could hide, and the short
        // tail keeps the many renders quick.
        juce::StringArray args { "hit", "--pad", pad, "--tail-seconds", "0.3", "--format", "float32", "--quiet",
                                 "-o", file.getFullPathName() };
        for (const auto& setting : settings)
            args.addArray ({ "--set", setting });
        const auto run = runTool (folder, args);
        // A failed render is reported here, but the function goes on and may return an empty
        // block; callers that compare blocks need to check the size.
        EXPECT_EQ (run.exitCode, 0) << settings.joinIntoString (" ") << ": " << run.output;
        EXPECT_EQ (run.output, "") << "--quiet";
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }
}

// Proves how a text is read by its sound: the hit set by text must equal, byte for byte, the hit
// set by plain number, and must differ from the hit with nothing set.
TEST (CommandLine, SetTakesWhatTheParameterShowsItsUnitsAndItsChoiceLabelsInAnyCase)
{
    const auto folder = scratchFolder();
    // The numbers are in the parameter's own units, so 2.2kHz pairs with 2200 and 1.50 s with
    // 1500. For a choice the number is the position in its list: 1 BEAT is 0 and 2 bars is 3.
    const struct
    {
        const char* pad;
        // Lists, because a case may need several settings at once, as the crush fade is tried
        // together with a crush of 60.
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
        // Two failed renders would be equal as empty blocks; the size rules that out.
        EXPECT_GT (text.getSize(), 1000u);
        EXPECT_TRUE (text == hitWith (folder, c.pad, c.asNumber)) << c.asText.joinIntoString (" ");
        // If --set were ignored, text and number would agree by both giving the default sound. A
        // new case therefore needs a value that is not the default and that the pad's hit can
        // hear.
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
    // Two kinds of refusal. A value that can be read but lies outside is out of range, as 9 kHz is
    // 9000 against a top of 4000; one that cannot be read as this parameter's value is malformed,
    // as with a wrong unit, nan or L150. Some messages are given by their beginning.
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
        // The message must come first, with the command's name before it, so no warning or other
        // output may precede it.
        EXPECT_TRUE (run.output.startsWith (juce::String ("odachron-render hit: ") + c.message)) << run.output;
        // One line in all: the refusal is not followed by the help text.
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()).size(), 1) << run.output;
    }
    // All cases share one output path, and after the last of them neither that file nor a
    // temporary may exist.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A value inside the range but between two steps is accepted: 2200.4 becomes 2200, the run ends
// with 0, and the warning gives the value both as a number and as the parameter shows it.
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

namespace
{
    /** Runs odachron-render with HOME set to home, in folder. */
    ToolRun runInHome (const juce::File& home, const juce::File& folder, const juce::StringArray& args)
    {
        // The XDG variables can point the settings, cache and data folders away from HOME. With
        // them unset, HOME alone decides, and it changes for the child process without touching
        // the test program's own.
        juce::StringArray command { "/usr/bin/env", "-u", "XDG_CONFIG_HOME", "-u", "XDG_CACHE_HOME", "-u", "XDG_DATA_HOME",
                                    "HOME=" + home.getFullPathName(), ODACHRON_RENDER_TOOL };
        command.addArray (args);
        // The child inherits the working directory, so it is switched for the whole test program
        // and put back at the end. Relative names such as demo.wav then land in folder.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::ChildProcess process;
        ToolRun run;
        if (process.start (command))
        {
            // Read to the end before the wait, so that a full pipe cannot hold the program up.
            run.output = process.readAllProcessOutput();
            EXPECT_TRUE (withoutJuceReports (run.output)) << command.joinIntoString (" ");
            if (process.waitForProcessToFinish (120000))
                run.exitCode = (int) process.getExitCode();
            else
                ADD_FAILURE() << "odachron-render timed out: " << command.joinIntoString (" ");
        }
        previous.setAsCurrentWorkingDirectory();
        return run;
    }

    // Paths relative to folder, at any depth and with hidden entries, so that a new .config shows
    // up.
    juce::StringArray everythingIn (const juce::File& folder)
    {
        juce::StringArray paths;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (folder));
        return paths;
    }

    // The first caller gets name itself; if that is taken, a number is added.
    juce::File freshFolder (const juce::File& parent, const char* name)
    {
        auto folder = parent.getNonexistentChildFile (name, "");
        folder.createDirectory();
        return folder;
    }
}

TEST (CommandLine, ListingsAndSnapshotsWriteNothingIntoTheUsersFolders)
{
    const auto work = scratchFolder();
    // Home and output are kept apart, so the files a command is told to write do not count as
    // traces in the home folder.
    const auto home = freshFolder (work, "home");
    const auto out = freshFolder (work, "out");

    const auto presets = runInHome (home, out, { "presets" });
    EXPECT_EQ (presets.exitCode, 0) << presets.output;
    // Eight lines while no preset is on disk yet, so the listing comes from the program itself.
    EXPECT_EQ (juce::StringArray::fromLines (presets.output.trimEnd()).size(), 8) << presets.output;
    EXPECT_TRUE (presets.output.contains ("Factory/Gated Hits\n")) << presets.output;
    for (const juce::StringArray args : { juce::StringArray { "pads" }, { "pads", "--notes", "user" }, { "params" } })
    {
        const auto run = runInHome (home, out, args);
        EXPECT_EQ (run.exitCode, 0) << args.joinIntoString (" ") << ": " << run.output;
    }
    // Kept in a variable because the second picture must be asked for with exactly the same
    // arguments.
    const juce::StringArray snapshot { "snapshot", "-o", "editor.png", "--pad", "Kachi", "--preset", "Factory/Gated Hits" };
    const auto drawn = runInHome (home, out, snapshot);
    ASSERT_EQ (drawn.exitCode, 0) << drawn.output;
    // Checked after all the reading commands have run and before demo, which does write there.
    EXPECT_EQ (everythingIn (home), juce::StringArray()) << "the home folder must stay empty";

    // Once a render has written the factory presets, the listing and the picture are the same.
    const auto demo = runInHome (home, out, { "demo", "-o", "demo.wav", "--tail-seconds", "0", "--quiet" });
    ASSERT_EQ (demo.exitCode, 0) << demo.output;
    // Shows that the presets are now on disk; without this, the two comparisons below might repeat
    // the case already tested.
    EXPECT_TRUE (home.getChildFile (".config/Corvalen/Taborix Odachron/Presets/Factory/Gated Hits.txodc").existsAsFile());
    EXPECT_EQ (runInHome (home, out, { "presets" }).output, presets.output);
    // The second snapshot writes editor.png again, so the first picture is moved out of its way.
    out.getChildFile ("editor.png").moveFileTo (out.getChildFile ("before.png"));
    ASSERT_EQ (runInHome (home, out, snapshot).exitCode, 0);
    juce::MemoryBlock before, after;
    out.getChildFile ("before.png").loadFileAsData (before);
    out.getChildFile ("editor.png").loadFileAsData (after);
    // Guards the comparison: two pictures that could not be loaded would be equal as empty blocks.
    EXPECT_GT (before.getSize(), 10000u);
    EXPECT_TRUE (before == after) << "the factory preset held in memory draws as the one on disk";
}

namespace
{
    /** One Kachi hit (note 43) at the start. */
    juce::MidiFile oneKachiNote()
    {
        juce::MidiMessageSequence notes;
        auto on = juce::MidiMessage::noteOn (10, 43, (juce::uint8) 110);
        auto off = juce::MidiMessage::noteOff (10, 43);
        // 60 ticks of 480 to a quarter note. The file sets no tempo, so the standard 120 beats a
        // minute apply and the note lasts 62.5 ms.
        off.setTimeStamp (60);
        notes.addEvent (on);
        notes.addEvent (off);
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (notes);
        return file;
    }

    /** A note map that plays note 43 on the O-daiko (pad 0) and nothing else. */
    void writeNoteMap (const juce::File& file)
    {
        // In a fresh home the map lies several folders deep, so they are made first.
        file.getParentDirectory().createDirectory();
        // The kit has note 43 on the Kachi. Moving it to another pad makes the two maps audibly
        // different, which the comparisons of renders depend on.
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<NOTES keysPad=\"-1\"><NOTE note=\"43\" pad=\"0\" variant=\"0\" semitones=\"0\"/></NOTES>\n");
    }
}

// Crosses two homes, one with saved default notes and one without, with the ways of naming a map,
// and tells by the rendered bytes which map was played.
TEST (CommandLine, RendersPlayTheKitsNotesUnlessNotesNamesOthers)
{
    const auto work = scratchFolder();
    const auto plainHome = freshFolder (work, "plain"), userHome = freshFolder (work, "user"), out = freshFolder (work, "out");
    writeNoteMap (userHome.getChildFile (".config/Corvalen/Taborix Odachron/DefaultNotes.xml"));
    // The same map as the saved one, so naming it as a file in one home must sound like asking for
    // user in the other.
    writeNoteMap (out.getChildFile ("odaiko.xml"));
    writeMidi (out.getChildFile ("kachi.mid"), oneKachiNote());
    // Well-formed XML with another root element: it must be refused for what it is, not because it
    // cannot be parsed.
    out.getChildFile ("other.xml").replaceWithText ("<TaborixOdachron/>");

    // Takes the arguments by value, adds an output file of its own to them and returns that file's
    // bytes, so the results can be compared after later renders.
    const auto render = [&] (const juce::File& home, juce::StringArray args)
    {
        const auto file = out.getNonexistentChildFile ("render", ".wav");
        args.addArray ({ "-o", file.getFullPathName(), "--tail-seconds", "0.5", "--format", "float32", "--quiet" });
        const auto run = runInHome (home, out, args);
        EXPECT_EQ (run.exitCode, 0) << args.joinIntoString (" ") << ": " << run.output;
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    };
    for (const juce::StringArray command : { juce::StringArray { "midi", "kachi.mid" }, { "demo" } })
    {
        // Separate copies, so that each variant carries one --notes option and the plain command
        // none.
        auto user = command, file = command, kit = command;
        user.addArray ({ "--notes", "user" });
        file.addArray ({ "--notes", "odaiko.xml" });
        kit.addArray ({ "--notes", "kit" });
        // The reference for the rest: no option and no saved notes, thus the kit's own map.
        const auto plain = render (plainHome, command);
        EXPECT_TRUE (render (userHome, command) == plain) << command[0] << ": the saved default notes are not used unasked";
        EXPECT_TRUE (render (userHome, kit) == plain) << command[0];
        EXPECT_TRUE (render (plainHome, user) == plain) << command[0] << ": without saved notes, user means the kit's";
        const auto users = render (userHome, user);
        // The two maps must sound different, or the equalities around this line would prove
        // nothing.
        EXPECT_FALSE (users == plain) << command[0];
        EXPECT_TRUE (render (plainHome, file) == users) << command[0];
    }

    const auto pads = runInHome (userHome, out, { "pads", "--notes", "user" });
    // The first column of the listing stays the pad's own note, 36 for the O-daiko, while the
    // notes that play it follow the chosen map: 43 moves here from the Kachi.
    EXPECT_TRUE (pads.output.contains ("O-daiko   36 (C1)   notes 43\n")) << pads.output;
    EXPECT_TRUE (runInHome (userHome, out, { "pads" }).output.contains ("Kachi     43 (G1)   notes 43")) << pads.output;

    // The command lines themselves are valid and the named file is what fails, so the status below
    // is 1 and not 2.
    const struct { const char* notes; const char* message; } refused[] {
        { "missing.xml", "no such notes file: " },
        { "other.xml", "not a note map (a NOTES file, as DefaultNotes.xml is): " },
    };
    for (const auto& c : refused)
        for (const char* command : { "midi", "pads" })
        {
            juce::StringArray args { command, "--notes", c.notes };
            // midi also needs an input and an output to get as far as reading the notes; pads
            // takes neither.
            if (juce::String (command) == "midi")
                args.addArray ({ "kachi.mid", "-o", "refused.wav" });
            const auto run = runInHome (plainHome, out, args);
            EXPECT_EQ (run.exitCode, 1) << command << " " << c.notes;
            // The message names the file by its full path, although the option gave it relative to
            // the working directory.
            EXPECT_TRUE (run.output.contains (c.message + out.getChildFile (c.notes).getFullPathName())) << run.output;
            EXPECT_FALSE (out.getChildFile ("refused.wav").exists());
        }
}

TEST (CommandLine, DemoSaysWhichPresetAndNotesItPlays)
{
    const auto folder = scratchFolder();
    const auto run = runTool (folder, { "demo", "-o", "demo.wav", "--tail-seconds", "0" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The leading newline in the expected text makes it the whole last line, not just the end of a
    // longer one.
    EXPECT_TRUE (run.output.endsWith ("\nthe demo groove, with preset 'Factory/Roll Builder' and the kit's default notes\n"))
        << run.output;
    const auto other = runTool (folder, { "demo", "-o", "demo.wav", "--tail-seconds", "0", "--preset", "Init", "--notes", "user" });
    EXPECT_TRUE (other.output.endsWith ("with preset 'Init' and your saved default notes\n")) << other.output;
    // The help gives a midi command for the same result, so its preset has to stay the one that
    // demo plays by default.
    EXPECT_TRUE (runTool (folder, { "demo", "--help" }).output.contains ("midi demo.mid -o demo.wav --preset 'Factory/Roll Builder'"));
}

// Status 2 means that the command line was wrong, and 1 that a valid one could not be carried out.
// Each row is one run, checked by its status.
TEST (CommandLine, EveryCommandGivesStatusTwoForAUsageErrorAndOneForAFailure)
{
    const auto folder = scratchFolder();
    // A real input, so the midi rows that expect 2 fail for their options and not for the file.
    writeMidi (folder.getChildFile ("in.mid"), oneKachiNote());
    // Lies in folders that do not exist. The rows add the extension, so the name passes as an
    // output and the failure comes when it is to be written.
    const auto unwritable = folder.getChildFile ("no/such/folder/out").getFullPathName();
    // An empty -o counts as a missing one. The rows with a block size of 64 must succeed, which
    // shows that 0 is refused for its value and not because the option is unknown.
    const struct { juce::StringArray args; int status; } cases[] {
        { { "hit", "--pad", "0" }, 2 },
        { { "midi", "in.mid" }, 2 },
        { { "demo" }, 2 },
        { { "snapshot" }, 2 },
        { { "hit", "--pad", "0", "-o", "" }, 2 },
        { { "midi", "in.mid", "-o", "" }, 2 },
        { { "demo", "-o", "" }, 2 },
        { { "snapshot", "-o", "" }, 2 },
        { { "hit", "--pad", "0", "-o", "a.wav", "--loud" }, 2 },
        { { "midi", "in.mid", "-o", "a.wav", "--loud" }, 2 },
        { { "demo", "-o", "a.wav", "--loud" }, 2 },
        { { "snapshot", "-o", "a.png", "--loud" }, 2 },
        { { "presets", "--loud" }, 2 },
        { { "pads", "--loud" }, 2 },
        { { "params", "--loud" }, 2 },
        { { "hit", "--pad", "0", "-o", "a.wav", "--block-size", "0" }, 2 },
        { { "midi", "in.mid", "-o", "a.wav", "--block-size", "0" }, 2 },
        { { "hit", "--pad", "0", "-o", "a.wav", "--quiet", "--block-size", "64", "--tail-seconds", "0.1" }, 0 },
        { { "midi", "in.mid", "-o", "a.wav", "--quiet", "--block-size", "64", "--tail-seconds", "0.1" }, 0 },
        { { "hit", "--pad", "0", "-o", unwritable + ".wav" }, 1 },
        { { "midi", "in.mid", "-o", unwritable + ".wav" }, 1 },
        { { "demo", "-o", unwritable + ".wav" }, 1 },
        { { "snapshot", "-o", unwritable + ".png" }, 1 },
        { { "midi", "missing.mid", "-o", "a.wav" }, 1 },
    };
    for (const auto& c : cases)
    {
        const auto run = runTool (folder, c.args);
        EXPECT_EQ (run.exitCode, c.status) << c.args.joinIntoString (" ") << ": " << run.output;
        if (c.status == 0)
            EXPECT_EQ (run.output, "") << c.args.joinIntoString (" ");
    }
}

// Reads the options from two places, the README's list and each command's printed help, and
// compares them in order, so an option added to one of them has to be added to the other at the
// same position.
TEST (CommandLine, TheReadmeListsTheOptionsEachCommandsHelpPrints)
{
    // The README's lines "- `command`: `--option`, ..." (several commands may share a line).
    std::map<juce::String, juce::StringArray> listed;
    const auto readme = juce::File (ODACHRON_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();
    // From the heading to the next one of the same level, or to the end of the text if none
    // follows. Without the heading the section is empty, and the count check below fails for the
    // first command.
    const auto section = readme.fromFirstOccurrenceOf ("## Options of each command", false, false)
                             .upToFirstOccurrenceOf ("\n## ", false, false);
    for (const auto& line : juce::StringArray::fromLines (section))
    {
        if (! line.startsWith ("- `"))
            continue;
        juce::StringArray commands, options;
        // The part before the colon, without the leading dash and space, holds the command names.
        const auto names = line.substring (2).upToFirstOccurrenceOf (":", false, false);
        // Splitting at commas, spaces and backticks also gives empty tokens. Here they become an
        // empty command name, which the loop below does not ask for.
        for (const auto& token : juce::StringArray::fromTokens (names, ", `", ""))
            commands.add (token);
        // After the colon just the tokens with a leading dash count, so empty tokens and words of
        // explanation drop out.
        for (const auto& token : juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (":", false, false), ", `", ""))
            if (token.startsWith ("-"))
                options.add (token);
        for (const auto& command : commands)
            listed[command] = options;
    }

    for (const char* command : { "hit", "midi", "demo", "snapshot", "pads", "presets", "params" })
    {
        juce::StringArray shown;
        // Option lines of the help are indented by two spaces and start with a dash. The first
        // word is the option, without its value or description; --help is skipped, so the README
        // need not list it.
        for (const auto& line : juce::StringArray::fromLines (runTool (scratchFolder(), { command, "--help" }).output))
            if (line.startsWith ("  -") && ! line.startsWith ("  --help "))
                shown.add (line.trim().upToFirstOccurrenceOf (" ", false, false));
        // Asked before the lookup, since operator[] would add an empty list for a command that the
        // README leaves out.
        ASSERT_EQ (listed.count (command), 1u) << "the README lists no options for " << command;
        // Joined into one string, the lists are compared in order, and a failure prints both in
        // full.
        EXPECT_EQ (listed[command].joinIntoString (" "), shown.joinIntoString (" ")) << command;
    }
}
