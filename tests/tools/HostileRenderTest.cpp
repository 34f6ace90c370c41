// Files that once crashed, aborted, exhausted or poisoned the renderer, replayed through the
// reader and the real tool. New MIDI cases go into tests/fixtures/hostile/midi.
#include "ToolTestSupport.h"

#include "common/files/WavFile.h"
#include "plugin/MidiFileEvents.h"
#include "plugin/OfflineHost.h"

#include <sys/stat.h>

using namespace toolTest;

namespace
{
    // An empty name gives the midi folder itself, which the scan over all fixtures relies on.
    juce::File fixture (const juce::String& name)
    {
        return juce::File (ODACHRON_HOSTILE_FIXTURES).getChildFile ("midi").getChildFile (name);
    }

    /** What reading each fixture must give: an error containing readError, or a performance
        the renderer refuses with an error containing renderError, or (both empty) one that
        renders. */
    struct Case
    {
        // The two error texts must be empty strings rather than null when unused, since the tests
        // dereference them to look at the first character.
        const char* file;
        const char* readError;
        const char* renderError;
    };

    // A case with a readError never reaches the length check, so its renderError stays empty. The
    // ten-hour file is accepted by that check but is too long for the tests here to render.
    const Case cases[] {
        { "smpte-0-ticks-per-frame.mid", "SMPTE timing with 0 ticks per frame", "" },
        { "smpte-0-ticks-per-frame-with-tempo.mid", "SMPTE timing with 0 ticks per frame", "" },
        { "ppq-0-ticks.mid", "0 ticks per quarter note", "" },
        { "gap-of-85892145-ticks.mid", "", "at most 24 are rendered" },
        { "gap-of-268435455-ticks.mid", "", "at most 24 are rendered" },
        { "twenty-five-hours.mid", "", "would last 25.1 hours; at most 24 are rendered" },
        { "ten-hours.mid", "", "" }, // once refused: renders are no longer held in memory
        { "tempo-cut-off.mid", "", "" },
    };
}

TEST (HostileMidi, EveryFixtureIsRefusedOrRendersFinite)
{
    // Files without a case of their own (inputs a fuzzer found, say) must read or be refused,
    // and render to finite audio when they are short enough.
    for (const auto& file : fixture ({}).findChildFiles (juce::File::findFiles, false, "*.mid"))
    {
        // Names the fixture in any failure message inside the loop.
        SCOPED_TRACE (file.getFileName());
        MidiFileEvents performance;
        // The reader returns an error text, and an empty one means success. A refusal is a valid
        // outcome here, so the file is simply passed over.
        if (readMidiFile (file, performance).isNotEmpty())
            continue;
        // A new processor for each file keeps one fixture's sound or state from reaching the next.
        KitProcessor processor;
        OfflineRenderSettings settings;
        // The low rate and short tail keep the scan cheap: a minute of music is only 480,000
        // frames per channel before the tail.
        settings.sampleRate = 8000.0;
        settings.tailSeconds = 0.5;
        OfflineHost host (processor, settings);
        // The length check comes before render(), so a performance the host refuses is never
        // rendered. The 60-second limit is this test's own, because render() returns the whole
        // result in one buffer.
        if (host.checkRenderLength (performance).isEmpty() && performance.endSeconds() < 60.0)
        {
            const auto audio = host.render (performance, OfflineHost::Outputs::mainOnly);
            // renderLength() has to predict exactly what render() delivers.
            EXPECT_EQ (audio.getNumSamples(), host.renderLength (performance));
            EXPECT_TRUE (allSamplesFinite (audio));
        }
    }
}

// Covers reading and the length check only. No audio is rendered, so the ten-hour fixture costs
// little here.
TEST (HostileMidi, KnownFixturesReadAsExpected)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        MidiFileEvents performance;
        const auto error = readMidiFile (fixture (c.file), performance);
        if (*c.readError != 0)
        {
            EXPECT_TRUE (error.contains (c.readError)) << error;
            continue;
        }
        // From here on the performance is used, so a failed read must end the test.
        ASSERT_EQ (error, "");
        // A broken time division or tempo would show up as an infinite, NaN or negative time, and
        // the length is worked out from these times.
        for (const auto& e : performance.events)
            ASSERT_TRUE (std::isfinite (e.seconds) && e.seconds >= 0.0);

        KitProcessor processor;
        OfflineRenderSettings settings;
        settings.sampleRate = 8000.0;
        OfflineHost host (processor, settings);
        const auto refusal = host.checkRenderLength (performance);
        if (*c.renderError == 0)
            EXPECT_EQ (refusal, "");
        else
        {
            EXPECT_TRUE (refusal.contains (c.renderError)) << refusal;
            // A refused performance also reports a length of 0, so a caller that asks only for the
            // length does not get a huge frame count.
            EXPECT_EQ (host.renderLength (performance), 0);
        }
    }

    MidiFileEvents performance;
    ASSERT_EQ (readMidiFile (fixture ("tempo-cut-off.mid"), performance), "");
    for (const auto& change : performance.tempoChanges)
        EXPECT_DOUBLE_EQ (change.bpm, 120.0) << "a tempo event cut short is no tempo";
}

TEST (HostileMidi, TheRendererRefusesWithOneLineAndWritesNothing)
{
    const auto folder = scratchFolder();
    const auto out = folder.getChildFile ("out.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        // Files expected to render are read in-process first to learn their length. The ten-hour
        // one, at about 36,000 seconds, is skipped before the tool is started.
        if (*c.readError == 0 && *c.renderError == 0)
        {
            MidiFileEvents performance;
            ASSERT_EQ (readMidiFile (fixture (c.file), performance), "");
            if (performance.endSeconds() > 60.0)
                continue; // long renders are the long-render tests' business
        }
        const auto run = runTool (folder, { "midi", fixture (c.file).getFullPathName(), "-o", out.getFullPathName(),
                                            "--sample-rate", "8000", "--quiet" });
        if (*c.readError == 0 && *c.renderError == 0)
        {
            EXPECT_EQ (run.exitCode, 0) << run.output;
            // Removing the result keeps a successful run from upsetting the later checks that
            // out.wav does not exist and that the folder is empty.
            EXPECT_TRUE (out.deleteFile());
            continue;
        }
        // The exact code is checked, so ending in some other kind of failure does not pass as a
        // refusal.
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.startsWith ("odachron-render: ")) << run.output;
        EXPECT_TRUE (run.output.contains (*c.readError != 0 ? c.readError : c.renderError)) << run.output;
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << "one line: " << run.output;
        EXPECT_FALSE (out.exists());
    }
    // Counting everything in the folder also finds leftovers under other names, such as temporary
    // files.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0) << "a file was left behind";

    const auto help = runTool (folder, { "midi", "--help" });
    EXPECT_TRUE (help.output.contains ("at most 24 hours")) << help.output;
}

TEST (HostileMidi, OnlyRegularFilesOfASaneSizeAreRead)
{
    const auto folder = scratchFolder();
    const auto fifo = folder.getChildFile ("fifo.mid");
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here. The
    // reader has to reject it by its file type, or this test would hang.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto big = folder.getChildFile ("big.mid");
    {
        juce::FileOutputStream out (big);
        // One byte over the limit is the smallest size that must be refused. The enclosing scope
        // closes the stream, so the data is on disk before the file is read.
        juce::MemoryBlock zeros (maxMidiFileBytes + 1, true);
        ASSERT_TRUE (out.write (zeros.getData(), zeros.getSize()));
    }
    for (const auto& file : { fifo, big })
    {
        MidiFileEvents performance;
        // The prefix matters: zeros are not MIDI data either, and a complaint about the format
        // would mean the size limit had not been applied.
        EXPECT_TRUE (readMidiFile (file, performance).startsWith ("cannot read ")) << file.getFileName();
    }
}

TEST (HostilePreset, APresetWithNonFiniteValuesRendersTheDefaultsInFull)
{
    // Once this made every O-daiko note NaN, and the render ended after 960 of them.
    const auto folder = scratchFolder();
    juce::MidiMessageSequence notes;
    // One quarter note at 96 ticks per quarter, with no tempo event, lasts 0.5 s at the standard
    // 120 bpm. Output longer than a second therefore has to come from the drum ringing on after
    // the note-off.
    notes.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0.0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 36), 96.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (notes);
    const auto in = folder.getChildFile ("odaiko.mid");
    writeMidi (in, midi);

    const auto preset = juce::File (ODACHRON_HOSTILE_FIXTURES).getChildFile ("documents/nan-under-another-tag.xml");
    const auto out = folder.getChildFile ("out.wav");
    const auto run = runTool (folder, { "midi", in.getFullPathName(), "-o", out.getFullPathName(), "--preset",
                                        preset.getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto wav = readWav (out);
    EXPECT_GT (wav.audio.getNumSamples(), (int) wav.sampleRate) << "an O-daiko hit rings for more than a second";
    // Silence would pass the finite check below, so a real level is required as well.
    EXPECT_GT (peak (wav.audio), 0.01f);
    // Each sample is tested by itself because comparisons with NaN are false, and a maximum can
    // pass over it.
    for (int ch = 0; ch < wav.audio.getNumChannels(); ++ch)
        for (int i = 0; i < wav.audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (wav.audio.getSample (ch, i)));
}
