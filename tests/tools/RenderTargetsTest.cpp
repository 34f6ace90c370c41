// What the renderer writes to: special files, links, outputs over inputs, several outputs on one
// file, failures part of the way, long names, kept permissions, a full or too small disk and
// running out of memory. Whatever goes wrong, every earlier file stays as it was.
#include "ToolTestSupport.h"

#include "common/files/PendingFile.h"
#include "support/FileSizeLimit.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace toolTest;

namespace
{
    juce::String path (const juce::File& f) { return f.getFullPathName(); }

    // The second hit sets how long the render lasts, which the disk-space test uses to ask for a
    // very long one.
    juce::MidiFile hits (double lastSeconds = 0.5)
    {
        return midiOfHits ({ { 0.0, 43 }, { lastSeconds, 43 } });
    }

    /** Every file under folder, hidden ones too, with its bytes. */
    std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
    {
        // Entries are keyed by relative path, as in "stems/Reverb.wav". A file that cannot be read
        // stays in the map with no bytes, so it still counts in a comparison. Folders are not
        // listed: creating or removing an empty one leaves the result equal.
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
            if (f.loadFileAsData (files[f.getRelativePathFrom (folder)]) == false)
                files[f.getRelativePathFrom (folder)].reset();
        return files;
    }

    // lstat looks at a link itself rather than its target, so a link replaced by a regular file
    // shows up. A path that is not there gives 0.
    mode_t typeOf (const juce::File& f)
    {
        struct stat info {};
        return ::lstat (path (f).toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    // Follows links, unlike typeOf, and includes the set-id and sticky bits. A missing file gives
    // 0.
    mode_t permissionsOf (const juce::File& f)
    {
        struct stat info {};
        return ::stat (path (f).toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    // Trailing whitespace is cut first, so the newline that ends the message is allowed and one
    // inside it is not. Status 1 is the tool's ordinary failure; the checks for usage errors pass
    // 2.
    void expectOneLineError (const ToolRun& run, const juce::String& message, int status = 1)
    {
        EXPECT_EQ (run.exitCode, status) << run.output;
        EXPECT_TRUE (run.output.startsWith ("odachron-render")) << run.output;
        EXPECT_TRUE (run.output.contains (message)) << "wanted '" << message << "' in: " << run.output;
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << "one line: " << run.output;
    }

    class RenderTargets : public ::testing::Test
    {
    protected:
        juce::File folder = scratchFolder();
        // Must stay below folder: members are initialised in the order they are declared, and this
        // one is built from it.
        juce::File song = folder.getChildFile ("song.mid");

        void SetUp() override { writeMidi (song, hits()); }

        /** An earlier render's files, to see that nothing touches them. */
        void renderEarlierFiles()
        {
            const auto run = runTool (folder, { "midi", "song.mid", "-o", "out.wav", "--stems", "stems", "--quiet",
                                                "--tail-seconds", "0.2" });
            ASSERT_EQ (run.exitCode, 0) << run.output;
        }
    };
}

TEST_F (RenderTargets, SpecialFilesAreRefusedAndLinksWrittenThrough)
{
    const auto fifo = folder.getChildFile ("fifo.wav");
    // Opening a FIFO for writing waits until something reads it, so a tool that just opened this
    // output would hang instead of failing.
    ASSERT_EQ (mkfifo (path (fifo).toRawUTF8(), 0600), 0);
    const auto real = folder.getChildFile ("real.wav"), link = folder.getChildFile ("link.wav");
    ASSERT_TRUE (real.replaceWithText ("the old file"));
    ASSERT_EQ (symlink ("real.wav", path (link).toRawUTF8()), 0);
    const auto dangling = folder.getChildFile ("dangling.wav");
    ASSERT_EQ (symlink ("nowhere/at/all.wav", path (dangling).toRawUTF8()), 0);

    struct Case
    {
        juce::StringArray args;
        juce::String message;
    };
    const Case refused[] {
        { { "midi", "song.mid", "-o", "fifo.wav" }, "it is not a regular file" },
        { { "midi", "song.mid", "-o", "/dev/null" }, "it is not a regular file" },
        { { "midi", "song.mid", "-o", "dangling.wav" }, "a link to a file that does not exist" },
        { { "demo", "-o", "demo.wav", "--midi-out", "fifo.wav" }, "it is not a regular file" },
        { { "hit", "--pad", "Kachi", "-o", "fifo.wav" }, "cannot write" },
        { { "snapshot", "-o", "fifo.wav" }, "cannot write" },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        expectOneLineError (runTool (folder, c.args), c.message);
        // A tool that put its file in place by renaming could turn the FIFO or the device into a
        // regular file, so their types are checked after each run. The demo's own WAV name is
        // writable, yet must not appear when its MIDI output is refused.
        EXPECT_EQ (typeOf (fifo), (mode_t) S_IFIFO);
        EXPECT_EQ (typeOf (juce::File ("/dev/null")), (mode_t) S_IFCHR);
        EXPECT_FALSE (folder.getChildFile ("demo.wav").exists());
    }

    // A stem that is a FIFO stops the whole render before anything is written.
    ASSERT_TRUE (folder.getChildFile ("stems").createDirectory());
    ASSERT_EQ (mkfifo (path (folder.getChildFile ("stems/Kachi.wav")).toRawUTF8(), 0600), 0);
    expectOneLineError (runTool (folder, { "midi", "song.mid", "-o", "out.wav", "--stems", "stems" }), "Kachi.wav");
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    EXPECT_EQ (folder.getChildFile ("stems").getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "only the FIFO";

    const auto run = runTool (folder, { "midi", "song.mid", "-o", "link.wav", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (typeOf (link), (mode_t) S_IFLNK) << "the link stays a link";
    EXPECT_GT (readWav (real).audio.getNumSamples(), 0) << "and its target is the new WAV";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary was left";
}

TEST_F (RenderTargets, AnOutputOverAnInputOrAnotherOutputIsRefusedBeforeRendering)
{
    ASSERT_EQ (symlink ("song.mid", path (folder.getChildFile ("song-link.wav")).toRawUTF8()), 0);
    // A hard link has a path of its own and nothing to resolve, so comparing paths, even with
    // links followed, does not reveal it as the song; the identity of the file has to be compared.
    ASSERT_EQ (::link (path (song).toRawUTF8(), path (folder.getChildFile ("song-hard.wav")).toRawUTF8()), 0);
    const auto preset = folder.getChildFile ("p.txodc");
    ASSERT_TRUE (preset.replaceWithText ("<?xml version=\"1.0\"?>\n<TaborixOdachron/>\n"));
    ASSERT_TRUE (folder.getChildFile ("a").createDirectory() && folder.getChildFile ("b").createDirectory());
    writeMidi (folder.getChildFile ("a/x.mid"), hits());
    writeMidi (folder.getChildFile ("b/x.mid"), hits());
    writeMidi (folder.getChildFile ("a/y.wav"), hits()); // a MIDI file by another name
    ASSERT_TRUE (folder.getChildFile ("n.xml").replaceWithText ("<NOTES><NOTE note=\"43\" pad=\"5\"/></NOTES>\n"));
    // One snapshot serves every case below, because none of them may write.
    const auto before = contentsOf (folder);

    struct Case
    {
        juce::StringArray args;
        juce::String message;
    };
    // With a folder as output, a mix takes the input's base name with ".wav": a/x.mid and b/x.mid
    // both become x.wav, and a/y.wav with -o a becomes itself. The st folder and x.wav do not
    // exist yet, so those clashes have to be found from the names alone.
    const Case cases[] {
        { { "midi", "song.mid", "-o", "song.mid" }, "the mix would be written over the MIDI file" },
        { { "midi", "song.mid", "-o", "song-link.wav" }, "the mix would be written over the MIDI file" },
        { { "midi", "song.mid", "-o", "song-hard.wav" }, "the mix would be written over the MIDI file" },
        { { "midi", "song.mid", "-o", "p.txodc", "--preset", "p.txodc" }, "the mix would be written over the preset file" },
        { { "midi", "song.mid", "-o", "n.xml", "--notes", "n.xml" }, "the mix would be written over the notes file" },
        { { "midi", "song.mid", "-o", "st/Kachi.wav", "--stems", "st" }, "the mix and the Kachi stem would both be written to" },
        { { "demo", "-o", "x.wav", "--midi-out", "x.wav" }, "the mix and the MIDI file would both be written to" },
        { { "midi", "a/x.mid", "b/x.mid", "-o", "." }, "the mix of a/x.mid and the mix of b/x.mid would both be written to" },
        { { "midi", "a/y.wav", "-o", "a" }, "the mix would be written over the MIDI file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        expectOneLineError (runTool (folder, c.args), c.message);
        EXPECT_TRUE (contentsOf (folder) == before) << "a file was written or changed";
    }
}

TEST_F (RenderTargets, AFailureLeavesEveryEarlierFileAsItWas)
{
    renderEarlierFiles();
    const auto before = contentsOf (folder);
    ASSERT_EQ (before.size(), 11u); // song.mid, out.wav and nine stems

    // A stem that cannot be written is found before anything is rendered.
    const auto reverb = folder.getChildFile ("stems/Reverb.wav");
    // With a folder under its name the Reverb stem cannot be put in place, although the mix and
    // the other stems could be.
    ASSERT_TRUE (reverb.deleteFile() && reverb.createDirectory());
    expectOneLineError (runTool (folder, { "midi", "song.mid", "-o", "out.wav", "--stems", "stems", "--tail-seconds", "0.5" }),
                        "cannot write " + path (reverb) + ": it is a folder");
    ASSERT_TRUE (reverb.deleteRecursively());
    auto withoutReverb = before;
    withoutReverb.erase ("stems/Reverb.wav");
    EXPECT_TRUE (contentsOf (folder) == withoutReverb);
    // Repeats the same render to bring back Reverb.wav. The comparisons with before further down
    // therefore also need the tool to give the same bytes for the same input.
    renderEarlierFiles();

    // So is a --midi-out that cannot be written: the demo's WAV stays the old one.
    ASSERT_TRUE (folder.getChildFile ("groove.mid").createDirectory());
    expectOneLineError (runTool (folder, { "demo", "-o", "out.wav", "--midi-out", "groove.mid" }), "it is a folder");
    EXPECT_TRUE (contentsOf (folder) == before);

    // A disk that fills up part of the way, while the files are written.
    for (const auto& args : { juce::StringArray { "midi", "song.mid", "-o", "out.wav", "--stems", "stems" },
                              juce::StringArray { "demo", "-o", "out.wav", "--midi-out", "demo.mid" } })
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        ToolRun run;
        {
            // The limit belongs to this inner scope, so the run starts under it and the checks
            // come after it. 65536 bytes are too few even for the 0.5 s up to the last hit of the
            // song: 16-bit stereo at 48 kHz would need 96000.
            const FileSizeLimit fullDisk (64 * 1024);
            ASSERT_TRUE (fullDisk.applied());
            run = runTool (folder, args);
        }
        expectOneLineError (run, "cannot write " + path (folder.getChildFile ("out.wav")) + ": File too large");
        EXPECT_TRUE (contentsOf (folder) == before) << "a file was written, changed or left behind";
    }
}

TEST_F (RenderTargets, ALegalLongNameIsWrittenAndAReplacedFileKeepsItsMode)
{
    // File names may have 255 bytes on common Linux file systems, so a temporary name made by
    // adding to this one has just 11 bytes to spare.
    const auto longName = juce::String::repeatedString ("x", 240) + ".wav"; // 244 bytes
    auto run = runTool (folder, { "midi", "song.mid", "-o", longName, "--quiet" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_GT (readWav (folder.getChildFile (longName)).audio.getNumSamples(), 0);

    const auto out = folder.getChildFile ("private.wav");
    ASSERT_TRUE (out.replaceWithText ("old"));
    // Under the common umask of 022 a new file gets at most 0644, so 0600 and 0666 both show
    // whether the old file's mode is carried over. chmod itself ignores the umask.
    for (const mode_t mode : { 0600u, 0640u, 0666u })
    {
        ASSERT_EQ (::chmod (path (out).toRawUTF8(), mode), 0);
        run = runTool (folder, { "midi", "song.mid", "-o", "private.wav", "--quiet" });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (permissionsOf (out), mode);
    }

    // Empty names are refused as usage errors, and nothing lands in the current folder.
    const auto before = contentsOf (folder);
    // (JUCE's ChildProcess drops empty arguments: the shell passes them.)
    const auto withEmptyLast = [&] (const juce::String& args) {
        // The shell takes the tool as $0, and exec replaces the shell with it, so the exit status
        // is the tool's own. The text in args becomes part of the command and is split at its
        // spaces.
        return runTool (folder, { "/bin/sh", "-c", "exec \"$0\" " + args + " ''", ODACHRON_RENDER_TOOL }, 120000, false);
    };
    expectOneLineError (withEmptyLast ("midi song.mid -o"), "no output file given", 2);
    expectOneLineError (withEmptyLast ("midi song.mid -o out.wav --stems"), "no stems folder given", 2);
    EXPECT_TRUE (contentsOf (folder) == before);
}

TEST_F (RenderTargets, ARenderTooLargeForTheDiskIsRefusedBeforeItStarts)
{
    // Stems in 32-bit float at 384 kHz take 30.72 MB a second: long enough to need more than
    // the disk has, within a day.
    struct statvfs space {};
    ASSERT_EQ (::statvfs (path (folder).toRawUTF8(), &space), 0);
    // f_bavail counts the blocks open to ordinary users, without a share reserved for root, in
    // units of f_frsize.
    const double free = (double) space.f_bavail * (double) space.f_frsize;
    // Nine stems and the mix are ten files of 384000 * 2 * 4 bytes, or 3.072 MB, a second. With
    // 100 GB free this gives 1e11 / 30.72e6 * 1.2 + 10, about 3916 s. The extra fifth keeps the
    // render too large even if some space is freed before the tool looks.
    const double seconds = free / 30.72e6 * 1.2 + 10.0;
    if (seconds > 23.0 * 3600.0)
        GTEST_SKIP() << "this disk holds more than a day of such a render";
    // Two notes far apart keep the MIDI file tiny while the render it asks for is huge.
    writeMidi (song, hits (seconds));

    const auto run = runTool (folder, { "midi", "song.mid", "-o", "out.wav", "--stems", "stems", "--sample-rate", "384000",
                                        "--format", "float32" }, 20000);
    expectOneLineError (run, "not enough free space in " + path (folder));
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    EXPECT_FALSE (folder.getChildFile ("stems").exists());
}

TEST_F (RenderTargets, RunningOutOfMemoryEndsWithOneLineAndWritesNothing)
{
   #if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
   #elif defined (__has_feature)
    #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
    // Kept in a nested #if because a preprocessor without __has_feature could not parse its use in
    // the #elif line.
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
    #endif
   #endif
    // From too little memory to load the program to enough to render, in steps: every run
    // either renders or says so in one line with status 1, leaving nothing.
    writeMidi (folder.getChildFile ("other.mid"), hits (0.25));
    int refused = 0, rendered = 0;
    // The range has to reach from limits that refuse a render to limits that allow one, since both
    // counts must end above zero.
    for (int megabytes = 12; megabytes <= 48; megabytes += 3)
    {
        for (const auto& args : { juce::StringArray { "midi", "song.mid", "-o", "out.wav", "--stems", "stems" },
                                  juce::StringArray { "midi", "song.mid", "other.mid", "-o", "batch", "--jobs", "4" } })
        {
            SCOPED_TRACE (juce::String (megabytes) + " MB: " + args.joinIntoString (" "));
            // Clears what an earlier, successful run wrote; otherwise its out.wav would be held
            // against a run that is refused.
            folder.getChildFile ("out.wav").deleteFile();
            folder.getChildFile ("stems").deleteRecursively();
            folder.getChildFile ("batch").deleteRecursively();
            // ulimit -v takes KiB, so 12 MB becomes 12288. It binds this shell and what it starts,
            // not the test program. "$@" passes the arguments added below unchanged, and exit $?
            // hands on the tool's status.
            auto limited = juce::StringArray { "/bin/sh", "-c", "ulimit -v " + juce::String (megabytes * 1024) + " && \"$0\" \"$@\"; exit $?",
                                               ODACHRON_RENDER_TOOL };
            limited.addArray (args);
            limited.add ("--quiet");
            const auto [status, output] = runTool (folder, limited, 60000, false);
            if (output.contains ("error while loading shared libraries"))
                continue; // too little for the dynamic loader, before any of our code runs
            if (status == 0)
            {
                ++rendered;
                EXPECT_EQ (output, "");
                continue;
            }
            ++refused;
            EXPECT_EQ (status, 1) << output;
            // One line, or in a batch one line for each file that failed.
            const auto lines = juce::StringArray::fromLines (output.trimEnd());
            EXPECT_EQ (lines.size() == 1 || args.contains ("batch"), true) << output;
            for (const auto& line : lines)
                EXPECT_TRUE (line.startsWith ("odachron-render: ")) << output;
            // A refused batch is not checked for finished WAVs, since one of its two songs may
            // still have rendered.
            EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, ".*").size(), 0) << "a temporary was left";
        }
    }
    EXPECT_GT (refused, 0) << "no limit was tight enough to matter";
    EXPECT_GT (rendered, 0);
}

TEST (PendingFiles, CommitAllPutsEveryFileBackWhenOneCannotBePutInPlace)
{
    const auto folder = scratchFolder();
    const auto a = folder.getChildFile ("a.wav"), b = folder.getChildFile ("b.wav"), c = folder.getChildFile ("c.wav");
    ASSERT_TRUE (a.replaceWithText ("old a") && b.replaceWithText ("old b"));

    {
    // b stands last in the list given to commitAll: with a already replaced and c newly in place
    // when b fails, undoing means restoring one and deleting the other. The inner scope destroys
    // the pending files before the folder is checked for leftovers.
    PendingFile newA (a), newC (c), newB (b);
    for (auto* file : { &newA, &newC, &newB })
    {
        ASSERT_TRUE (file->create());
        ASSERT_TRUE (file->write ("new", 3));
        ASSERT_TRUE (file->finish());
    }
    // b became a folder with something in it since it was checked: its rename fails.
    ASSERT_TRUE (b.deleteFile() && b.getChildFile ("inside").create().wasOk());

    juce::String error;
    EXPECT_FALSE (commitAll ({ &newA, &newC, &newB }, error));
    EXPECT_TRUE (error.startsWith ("cannot write " + path (b))) << error;
    }
    EXPECT_EQ (a.loadFileAsString(), "old a");
    EXPECT_FALSE (c.exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary or a kept file was left";
}
