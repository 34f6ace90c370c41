// Many MIDI files in one command, and one render longer than a render held in memory could be.
#include "ToolTestSupport.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace odachron
{

using namespace toolTest;

namespace
{
    juce::String path (const juce::File& f) { return f.getFullPathName(); }

    /** A file of hits on the given notes, one every half second from start. */
    juce::MidiFile hitsFile (std::initializer_list<int> notes, double startSeconds = 0.0)
    {
        std::vector<std::pair<double, int>> hits;
        // The size before the append is the hit's index: notes 47 and 41 from 0.3 come out at 0.3
        // s and 0.8 s.
        for (const int note : notes)
            hits.emplace_back (startSeconds + 0.5 * (double) hits.size(), note);
        return midiOfHits (hits);
    }

    // An unreadable file fails the test here, so two missing files that compare as equal empty
    // blocks cannot pass unnoticed.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data)) << path (file);
        return data;
    }
}

// Renders three good files and two bad ones in one batch, then each good file by itself with the
// same options, and compares the results byte for byte, headers included.
TEST (BatchRender, EveryFileComesOutAsItRendersAloneAndAFailureStopsOnlyItsOwn)
{
    const auto folder = scratchFolder();
    // The three files differ in notes, number of hits and start, so that a result written under
    // another file's name shows in the comparison.
    writeMidi (folder.getChildFile ("a.mid"), hitsFile ({ 36, 43, 38 }));
    writeMidi (folder.getChildFile ("b.mid"), hitsFile ({ 47, 41 }, 0.3));
    writeMidi (folder.getChildFile ("c.mid"), hitsFile ({ 40, 40, 40, 40, 48 }));
    folder.getChildFile ("broken.mid").replaceWithText ("not a MIDI file");
    // Shared by the batch and the single renders; a different tail or preset on one side would
    // make the bytes differ for no fault of the batch.
    const juce::StringArray common { "--tail-seconds", "1", "--preset", "Factory/Trailer Taiko" };

    // The bad files stand between good ones, so b and c must still render after a failure. Output
    // and stems share a folder: a.mid gives out/a.wav and a stems folder out/a.
    juce::StringArray batch { "midi", "a.mid", "broken.mid", "b.mid", "missing.mid", "c.mid", "-o", "out",
                              "--stems", "out", "--jobs", "3" };
    batch.addArray (common);
    const auto run = runTool (folder, batch);
    // Two failed files make the status of the whole run 1, although the three others were
    // rendered.
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("odachron-render: broken.mid: not a standard MIDI file")) << run.output;
    EXPECT_TRUE (run.output.contains ("odachron-render: missing.mid: no such MIDI file")) << run.output;
    EXPECT_FALSE (folder.getChildFile ("out/broken.wav").exists());
    EXPECT_FALSE (folder.getChildFile ("out/broken").exists()) << "no stems folder left for a failed file";

    for (const char* name : { "a", "b", "c" })
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (run.output.contains (path (folder.getChildFile ("out").getChildFile (name + juce::String (".wav"))) + ": "))
            << run.output;
        EXPECT_TRUE (run.output.contains ("9 stems in " + path (folder.getChildFile ("out").getChildFile (name))));

        // Each pass writes over alone.wav and the alone folder. The assertion on the exit code
        // below therefore stops the test before files of an earlier pass could be compared.
        juce::StringArray alone { "midi", name + juce::String (".mid"), "-o", "alone.wav", "--stems", "alone", "--quiet" };
        alone.addArray (common);
        ASSERT_EQ (runTool (folder, alone).exitCode, 0);
        EXPECT_TRUE (bytesOf (folder.getChildFile ("out").getChildFile (name + juce::String (".wav")))
                     == bytesOf (folder.getChildFile ("alone.wav")));
        // The single render decides which stems are looked for; one that the batch lacks fails
        // inside bytesOf.
        for (const auto& stem : folder.getChildFile ("alone").findChildFiles (juce::File::findFiles, false, "*.wav"))
            EXPECT_TRUE (bytesOf (folder.getChildFile ("out").getChildFile (name).getChildFile (stem.getFileName()))
                         == bytesOf (stem)) << stem.getFileName();
    }
    // Temporaries have names that start with a dot; the search goes into the stems folders too.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, ".*").size(), 0) << "a temporary was left";

    // When every file renders the status says so; one file and a folder render into the folder.
    const auto good = runTool (folder, { "midi", "a.mid", "b.mid", "-o", "again", "--quiet", "--jobs", "1" });
    EXPECT_EQ (good.exitCode, 0) << good.output;
    EXPECT_TRUE (folder.getChildFile ("again/a.wav").existsAsFile() && folder.getChildFile ("again/b.wav").existsAsFile());
    // The folder again exists from the run before, so a single input with -o again must give
    // again/c.wav and not a file named again.
    const auto intoFolder = runTool (folder, { "midi", "c.mid", "-o", "again", "--quiet" });
    EXPECT_EQ (intoFolder.exitCode, 0) << intoFolder.output;
    EXPECT_TRUE (folder.getChildFile ("again/c.wav").existsAsFile());
}

TEST (BatchRender, BadBatchOptionsAreUsageErrors)
{
    const auto folder = scratchFolder();
    writeMidi (folder.getChildFile ("a.mid"), hitsFile ({ 36 }));
    writeMidi (folder.getChildFile ("b.mid"), hitsFile ({ 43 }));
    // An ordinary file under the name that the last case gives to -o, where two inputs need a
    // folder.
    folder.getChildFile ("file.wav").replaceWithText ("in the way");
    for (const auto& [args, message] : { std::pair { juce::StringArray { "midi", "a.mid", "b.mid", "-o", "out", "--jobs", "0" }, "--jobs must be a whole number" },
                                         std::pair { juce::StringArray { "midi", "a.mid", "b.mid", "-o", "out", "--jobs", "2.5" }, "--jobs must be a whole number" },
                                         std::pair { juce::StringArray { "midi", "a.mid", "b.mid", "-o", "file.wav" }, "-o names a folder" } })
    {
        const auto run = runTool (folder, args);
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.contains (message)) << run.output;
    }
    // The options must be refused before anything is made, so even the output folder may not
    // exist.
    EXPECT_FALSE (folder.getChildFile ("out").exists());
}

TEST (LongRender, ARenderPastHalfAnHourKeepsItsLengthAndIsTrimmedAtItsEnd)
{
    // Two Kachi hits 31 minutes apart at 8 kHz: past the half hour that once was the limit.
    const auto folder = scratchFolder();
    // The second hit starts at 1860 s, which is frame 14,880,000 at 8 kHz. The low rate keeps the
    // file near 120 MB.
    const double last = 31.0 * 60.0, rate = 8000.0;
    writeMidi (folder.getChildFile ("long.mid"), midiOfHits ({ { 0.0, 43 }, { last, 43 } }));

    const auto run = runTool (folder, { "midi", "long.mid", "-o", "long.wav", "--sample-rate", "8000", "--format", "float32",
                                        "--tail-seconds", "3", "--preset", "Factory/Dark Impacts" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::FileInputStream (folder.getChildFile ("long.wav")), true));
    ASSERT_NE (reader, nullptr);
    const auto frames = reader->lengthInSamples;
    // Each frame takes 8 bytes, two channels of 4-byte floats, and 104 bytes are not audio. The
    // length comes from the header and the size from the disk, so a header left at an earlier
    // length fails here.
    EXPECT_EQ (folder.getChildFile ("long.wav").getSize(), 104 + frames * 8) << "the header tells the whole length";
    EXPECT_TRUE (run.output.contains (juce::String ((double) frames / rate, 2) + " s, peak ")) << run.output;
    const auto onset = (juce::int64) std::llround (last * rate);
    // With the bound below, the length must lie between 14,880,100 and 14,904,000 frames; the
    // upper one is where the untrimmed three-second tail would end.
    ASSERT_GT (frames, onset + 100) << "the second hit is there";
    ASSERT_LT (frames, (juce::int64) std::llround ((last + 3.0) * rate)) << "and the silent end is cut";

    // The end: the last sample above 1e-4 is 10 ms (80 frames) before the end, the rest below.
    const int tail = 2000;
    juce::AudioBuffer<float> end (2, tail);
    ASSERT_TRUE (reader->read (&end, 0, tail, frames - tail, true, true));
    // A range of one frame, index 1919 of 2000. It is the last audible one, and the 80 frames from
    // index 1920 on are the 10 ms kept after it.
    EXPECT_GT (peak (end, tail - 81, tail - 80), 1.0e-4f);
    EXPECT_LE (peak (end, tail - 80, tail), 1.0e-4f);
    EXPECT_LE (peak (end, tail - 1, tail), 1.0e-4f / 64.0f) << "the fade's last step is 1/64";
    // Reading starts 400 frames (50 ms) before the onset, so index 400 is the hit's first frame
    // and the halves can be judged apart.
    juce::AudioBuffer<float> hit (2, 800);
    ASSERT_TRUE (reader->read (&hit, 0, 800, onset - 400, true, true));
    EXPECT_LT (peak (hit, 0, 400), 1.0e-4f) << "silence before the second hit";
    EXPECT_GT (peak (hit, 400, 800), 0.01f);
}

// Starts the real program in a child process, waits until its temporary files appear, sends SIGINT
// and then looks at what is left in the folder.
TEST (InterruptedRender, SigintPartWayLeavesNoTemporaryAndNoOutput)
{
    // Ten minutes of hits with stems, alone and as a batch of two: long enough to be stopped
    // while the files are being written.
    const auto folder = scratchFolder();
    std::vector<std::pair<double, int>> hits;
    // 1200 hits half a second apart make 600 s, going round notes 36 to 47.
    for (int i = 0; i < 1200; ++i)
        hits.emplace_back (i * 0.5, 36 + i % 12);
    const auto midi = midiOfHits (hits);
    writeMidi (folder.getChildFile ("a.mid"), midi);
    writeMidi (folder.getChildFile ("b.mid"), midi);

    for (const auto& args : { std::vector<std::string> { "midi", "a.mid", "-o", "out.wav", "--stems", "stems" },
                              std::vector<std::string> { "midi", "a.mid", "b.mid", "-o", "batch", "--stems", "batch" } })
    {
        SCOPED_TRACE (args[2]);
        // fork gives the process ID that kill and waitpid need below.
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            // The pointers refer to the strings in args, which live until execv replaces the
            // child. execv wants non-const pointers, the program's path first and a null pointer
            // last.
            std::vector<char*> argv { const_cast<char*> (ODACHRON_RENDER_TOOL) };
            for (const auto& a : args)
                argv.push_back (const_cast<char*> (a.c_str()));
            argv.push_back (nullptr);
            // Done in the child, so the working directory of the test program stays as it is.
            if (chdir (folder.getFullPathName().toRawUTF8()) == 0)
                execv (ODACHRON_RENDER_TOOL, argv.data());
            // Reached when chdir or execv fails. _exit leaves without running the exit handlers
            // copied from the test program; the parent then reports exit 127 instead of a signal.
            _exit (127);
        }
        // Ends the polling after 30 s if no temporary shows up; the checks after the signal then
        // decide the result.
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        while (folder.findChildFiles (juce::File::findFiles, true, ".*.tmp").isEmpty()
               && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        // The first temporary may appear before the others are open, so a further 100 ms lets the
        // render get into its writing.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        kill (child, SIGINT);

        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        // The program must clean up and still die of the signal, as a shell expects; an exit with
        // a status of its own fails here, even after a full cleanup.
        ASSERT_TRUE (WIFSIGNALED (status)) << "the render ended before the signal: exit " << WEXITSTATUS (status);
        EXPECT_EQ (WTERMSIG (status), SIGINT);
        // Searches the stems folders as well. Both passes use the same folder, so a file left by
        // the first would also fail the second.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, "*.wav").size(), 0);
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, ".*").size(), 0) << "a temporary was left";
    }
}

} // namespace odachron
