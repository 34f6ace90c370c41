// odachron-render end to end: the built program run as a user would, on files written here.
#include "ToolTestSupport.h"

namespace odachron
{

using namespace toolTest;

namespace
{
    // Takes the message by value and stamps the copy. The time is in MIDI ticks, as a file with
    // ticks per quarter note expects, not in seconds.
    juce::MidiMessage at (juce::MidiMessage m, double tick)
    {
        m.setTimeStamp (tick);
        return m;
    }

    constexpr int kachiNote = 43, odaikoNote = 36;

    /** 480 ticks per quarter, 120 bpm and from tick 1920 (2 s) 90 bpm; one note per entry. */
    juce::MidiFile fileWithNotes (std::initializer_list<std::pair<int, double>> notesAtTicks)
    {
        juce::MidiMessageSequence conductor, notes;
        conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
        // 90 bpm is 666666.67 microseconds per quarter, but the file holds whole microseconds,
        // hence 666667 here and 0.666667 in secondsAtTick.
        conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (666667), 1920));
        for (const auto& [note, tick] : notesAtTicks)
        {
            notes.addEvent (at (juce::MidiMessage::noteOn (10, note, (juce::uint8) 110), tick));
            // Sixty ticks are 62.5 ms at 120 bpm. Entries of the same note need to be further
            // apart than that, or this note-off would fall inside the next one.
            notes.addEvent (at (juce::MidiMessage::noteOff (10, note), tick + 60));
        }
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (conductor);
        file.addTrack (notes);
        return file;
    }

    // Works out the tempo map by hand, independent of the tool. Up to tick 1920 there are 960
    // ticks a second, so 1440 gives 1.5 s; beyond it, 2400 gives 2 + 480 * 0.666667 / 480 =
    // 2.666667 s. The two branches meet at 2 s.
    double secondsAtTick (double tick)
    {
        return tick <= 1920 ? tick / 960.0 : 2.0 + (tick - 1920) * 0.666667 / 480.0;
    }

    /** A preset file that silences the reverb send of the Kachi and its random variation. */
    juce::File dryKachiPreset (const juce::File& folder)
    {
        auto file = folder.getChildFile ("dry.txodc");
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TaborixOdachron>"
                              "<PARAM id=\"kachiSpace\" value=\"0\"/><PARAM id=\"kachiLiving\" value=\"0\"/>"
                              "</TaborixOdachron>\n");
        return file;
    }

    class RenderTool : public ::testing::Test
    {
    protected:
        juce::File folder = scratchFolder();

        juce::File midiFile (const juce::MidiFile& midi, const char* name = "in.mid")
        {
            auto file = folder.getChildFile (name);
            writeMidi (file, midi);
            return file;
        }

        // Float output comes back without rounding to 24 bits, which the exact and near-exact
        // comparisons need. Failures are reported with EXPECT because a fatal assertion cannot be
        // used in a function that returns a value.
        Wav render (const juce::StringArray& args, const char* output = "out.wav")
        {
            auto file = folder.getChildFile (output);
            juce::StringArray all (args);
            all.addArray ({ "-o", file.getFullPathName(), "--format", "float32", "--quiet" });
            const auto run = runTool (folder, all);
            EXPECT_EQ (run.exitCode, 0) << run.output;
            EXPECT_EQ (run.output, "") << "--quiet prints nothing";
            return readWav (file);
        }
    };
}

TEST_F (RenderTool, OnsetsFallOnTheSamplesOfTheTempoMap)
{
    const double ticks[] { 480, 1440, 2400, 3360 };
    const auto midi = midiFile (fileWithNotes ({ { kachiNote, ticks[0] }, { kachiNote, ticks[1] },
                                                 { kachiNote, ticks[2] }, { kachiNote, ticks[3] } }));
    // A reverb send would leave sound between the hits, while the search below needs the gap
    // before each one to stay under 1e-5.
    const auto preset = dryKachiPreset (folder);

    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto wav = render ({ "midi", midi.getFullPathName(), "--preset", preset.getFullPathName(),
                                   "--sample-rate", juce::String (rate) });
        ASSERT_EQ (wav.sampleRate, rate);
        int from = 0;
        for (const double tick : ticks)
        {
            // At 48 kHz the four notes fall on samples 24000, 72000, 128000 and 192000; the third
            // is 2.666667 * 48000 = 128000.016, rounded.
            const int expected = (int) std::llround (secondsAtTick (tick) * rate);
            EXPECT_LT (peak (wav.audio, from, expected), 1.0e-5f) << "sound before the note at tick " << tick;
            const int onset = firstAbove (wav.audio, 1.0e-5f, from);
            EXPECT_GE (onset, expected) << rate << " Hz, tick " << tick;
            // Two samples of slack let a hit begin with a sample or two too quiet to pass the
            // threshold.
            EXPECT_LE (onset, expected + 2) << rate << " Hz, tick " << tick;
            // After the note at 24000 the next window opens at 24000 + 14400 = 38400, well before
            // the hit at 72000.
            from = expected + (int) (0.3 * rate); // the click has died away by then
        }
    }
}

TEST_F (RenderTool, BlockSizeDoesNotChangeTheAudio)
{
    // Every voice's noise comes from the engine's one random source, voice after voice within each
    // rendered piece, so voices whose noise overlaps sound different when the pieces are cut
    // elsewhere. One player per hit and half a second between hits keep the noise apart (a
    // second and a half before the Swell's rise); what remains (events between block edges,
    // tempo change, reverb and the end of its tail, output stage) must not depend on the block
    // size, down to blocks of one sample. The voices' oscillators are re-seeded from their phase
    // at every chunk edge, so where the edges fall may move the last bits of a sample, never
    // more than 1e-6.
    const auto midi = midiFile (fileWithNotes ({ { odaikoNote, 0 }, { kachiNote, 500 }, { 38, 1000 }, { 40, 1500 },
                                                 { 41, 2100 }, { kachiNote, 2500 }, { 47, 3000 }, { 48, 4200 } }));
    const auto reference = render ({ "midi", midi.getFullPathName(), "--block-size", "512" }, "512.wav");
    // Without this, silence in all the files would pass the comparisons.
    ASSERT_GT (peak (reference.audio), 0.01f);
    for (const char* blockSize : { "1", "8", "32", "2048" })
    {
        const auto other = render ({ "midi", midi.getFullPathName(), "--block-size", blockSize }, "other.wav");
        EXPECT_TRUE (nearlyIdentical (reference.audio, other.audio, 1.0e-6f)) << "blocks of " << blockSize;
    }
}

TEST_F (RenderTool, StemsHoldOneOutputEachAndLeaveTheMixAlone)
{
    // A Kachi at 0.5 s, an O-daiko at 1.5 s.
    const auto midi = midiFile (fileWithNotes ({ { kachiNote, 480 }, { odaikoNote, 1440 } }));
    const auto stemsFolder = folder.getChildFile ("stems");
    const auto mix = render ({ "midi", midi.getFullPathName(), "--stems", stemsFolder.getFullPathName() }, "mix.wav");
    const auto plain = render ({ "midi", midi.getFullPathName() }, "plain.wav");
    // Bit for bit: asking for stems must not change the mix at all.
    EXPECT_TRUE (identical (mix.audio, plain.audio));

    const auto kachi = readWav (stemsFolder.getChildFile ("Kachi.wav"));
    const auto odaiko = readWav (stemsFolder.getChildFile ("O-daiko.wav"));
    const auto reverb = readWav (stemsFolder.getChildFile ("Reverb.wav"));
    // Ticks 480 and 1440 at 960 a second are 0.5 s and 1.5 s, here in samples at the tool's
    // default rate of 48 kHz.
    const int kachiAt = 24000, odaikoAt = 72000;
    EXPECT_LT (peak (kachi.audio, 0, kachiAt), 1.0e-6f);
    EXPECT_GT (peak (kachi.audio, kachiAt, kachiAt + 4800), 0.01f);
    // The limit is looser than the 1e-6 above because what is left of the Kachi's own decay, one
    // second on, counts here too.
    EXPECT_LT (peak (kachi.audio, odaikoAt), 1.0e-4f) << "the O-daiko leaks into the Kachi stem";
    EXPECT_LT (peak (odaiko.audio, 0, odaikoAt), 1.0e-6f) << "the Kachi leaks into the O-daiko stem";
    EXPECT_GT (peak (odaiko.audio, odaikoAt, odaikoAt + 4800), 0.01f);
    EXPECT_LT (peak (reverb.audio, 0, kachiAt), 1.0e-6f);
    EXPECT_GT (peak (reverb.audio, kachiAt), 1.0e-3f);

    int stemCount = 0;
    juce::AudioBuffer<float> sum (2, mix.audio.getNumSamples());
    sum.clear();
    for (const auto& file : stemsFolder.findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        ++stemCount;
        const auto stem = readWav (file);
        const auto name = file.getFileNameWithoutExtension();
        if (name != "Kachi" && name != "O-daiko" && name != "Reverb")
        {
            // Exact zero, not a small limit: a pad that was not played must leave its stem empty.
            EXPECT_EQ (peak (stem.audio), 0.0f) << name << " was not played";
        }
        // A stem's length need not match the mix; taking the shorter of the two keeps addFrom
        // inside both buffers.
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, stem.audio, ch, 0, juce::jmin (stem.audio.getNumSamples(), sum.getNumSamples()));
    }
    // Eight pads and the reverb.
    EXPECT_EQ (stemCount, 9);

    // Below the soft clip's knee the stems add up to the mix.
    ASSERT_LT (peak (mix.audio), 0.8f);
    // Checking one sample in seven keeps the number of assertions down, and a fatal one stops at
    // the first mismatch. The tolerance leaves room for float rounding when nine stems are added
    // one after another.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sum.getNumSamples(); i += 7)
            ASSERT_NEAR (sum.getSample (ch, i), mix.audio.getSample (ch, i), 1.0e-5f) << "sample " << i;
}

TEST_F (RenderTool, WrittenFilesHoldNoSubnormalSamples)
{
    // A lone Impact under "Factory/Gated Hits" ends in a fade through the subnormal range.
    const auto midi = midiFile (fileWithNotes ({ { 47, 0 } }));
    const auto stemsFolder = folder.getChildFile ("stems");
    // That render asks for float32 matters here: 24-bit samples are integers and cannot hold
    // subnormal values.
    const auto mix = render ({ "midi", midi.getFullPathName(), "--preset", "Factory/Gated Hits",
                               "--stems", stemsFolder.getFullPathName() }, "impact.wav");
    ASSERT_GT (peak (mix.audio), 0.1f);

    // fpclassify puts zero in a class of its own, so digital silence is not counted. Subnormal
    // floats are the nonzero ones smaller than about 1.18e-38.
    const auto subnormals = [] (const juce::AudioBuffer<float>& audio)
    {
        int count = 0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                count += std::fpclassify (audio.getSample (ch, i)) == FP_SUBNORMAL ? 1 : 0;
        return count;
    };
    EXPECT_EQ (subnormals (mix.audio), 0);
    for (const auto& file : stemsFolder.findChildFiles (juce::File::findFiles, false, "*.wav"))
        EXPECT_EQ (subnormals (readWav (file).audio), 0) << file.getFileName();
}

TEST_F (RenderTool, DemoIsAudibleBoundedAndItsMidiFileRendersTheSame)
{
    const auto groove = folder.getChildFile ("groove.mid");
    const auto demo = render ({ "demo", "--midi-out", groove.getFullPathName() }, "demo.wav");
    EXPECT_GT (peak (demo.audio), 0.1f);
    EXPECT_LE (peak (demo.audio), 1.0f);
    const double seconds = demo.audio.getNumSamples() / demo.sampleRate;
    EXPECT_GT (seconds, 25.0);
    EXPECT_LT (seconds, 40.0);

    ASSERT_TRUE (groove.existsAsFile());
    // The demo ran without --preset, so this has to name the preset it uses by default for the two
    // to match.
    const auto again = render ({ "midi", groove.getFullPathName(), "--preset", "Factory/Roll Builder" }, "again.wav");
    // An exact match needs the event times to come back from MIDI ticks to the same samples, and
    // the engine's random source to behave alike in both runs.
    EXPECT_TRUE (identical (demo.audio, again.audio));
}

TEST_F (RenderTool, DemoPrintsThePathLengthAndPeakOfItsWav)
{
    const auto out = folder.getChildFile ("demo.wav");
    // Goes through runTool directly, because render adds --quiet and expects no output.
    const auto run = runTool (folder, { "demo", "-o", out.getFullPathName(), "--preset", "Init", "--tail-seconds", "0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.startsWith (out.getFullPathName() + ": ")) << run.output;
    EXPECT_TRUE (run.output.contains (" s, peak ")) << run.output;
}

TEST_F (RenderTool, FailuresSayWhatIsWrongAndLeaveNoOutput)
{
    const auto midi = midiFile (fileWithNotes ({ { kachiNote, 0 } }));
    const auto notMidi = folder.getChildFile ("notes.txt");
    notMidi.replaceWithText ("not a MIDI file");
    const auto out = folder.getChildFile ("out.wav");
    const auto path = [] (const juce::File& f) { return f.getFullPathName(); };

    struct Case
    {
        juce::StringArray args;
        juce::String message;
        // The file that must not exist afterwards; it differs from out.wav just in the case with
        // the missing folder.
        juce::File output;
    };
    const Case cases[] {
        { { "midi", path (folder.getChildFile ("missing.mid")), "-o", path (out) }, "no such MIDI file", out },
        { { "midi", path (notMidi), "-o", path (out) }, "not a standard MIDI file", out },
        { { "midi", path (midi), "-o", path (out), "--preset", "Factory/No Such Preset" }, "unknown preset 'Factory/No Such Preset'", out },
        { { "midi", path (midi), "-o", path (out), "--loud" }, "unknown argument '--loud'", out },
        { { "midi", path (midi), "-o", path (folder.getChildFile ("no/such/dir/out.wav")) }, "cannot write", folder.getChildFile ("no/such/dir/out.wav") },
        { { "midi", path (midi), "-o", path (out), "--sample-rate", "fast" }, "--sample-rate must be a number", out },
        { { "demo", "-o", path (out), "--format", "mp3" }, "--format must be pcm24 or float32", out },
    };
    for (const auto& c : cases)
    {
        const auto run = runTool (folder, c.args);
        // The cases mix usage errors with failed runs, which may end with different statuses, so
        // anything but 0 will do.
        EXPECT_NE (run.exitCode, 0) << c.message;
        EXPECT_TRUE (run.output.startsWith ("odachron-render: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << "one line: " << run.output;
        EXPECT_FALSE (c.output.exists()) << c.message;
    }
    // Looks at folders too, so one made under an output's name is caught. Subfolders are not
    // searched; the check on c.output covers the path that lies deeper.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.wav").size(), 0);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "a temporary file was left";
}

TEST_F (RenderTool, ListingsShowPresetsPadsAndParameters)
{
    const auto pads = runTool (folder, { "pads" });
    EXPECT_EQ (pads.exitCode, 0);
    // The column spacing is part of the expected text. C1 for note 36 puts middle C, note 60, at
    // C3.
    EXPECT_TRUE (pads.output.contains ("O-daiko   36 (C1)")) << pads.output;
    EXPECT_TRUE (pads.output.contains ("60..84")) << pads.output;

    const auto params = runTool (folder, { "params" });
    EXPECT_EQ (params.exitCode, 0);
    // One line for each parameter: 112 + 35 + 6 + 7 + 6 + 6 = 172. Adding or removing a parameter
    // means changing this sum.
    EXPECT_EQ (juce::StringArray::fromLines (params.output.trimEnd()).size(), 8 * 14 + 7 * 5 + 6 + 7 + 6 + 6);
    EXPECT_TRUE (params.output.contains ("odaikoRoll")) << params.output;
    EXPECT_TRUE (params.output.contains ("Off|1/8|1/16|1/32|Build  default Off")) << params.output;

    const auto presets = runTool (folder, { "presets" });
    EXPECT_EQ (presets.exitCode, 0);
    EXPECT_TRUE (presets.output.contains ("Factory/Trailer Taiko")) << presets.output;
}

} // namespace odachron
