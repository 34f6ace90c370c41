/*
 * Checks how MIDI files become one time-ordered list of events in seconds, with tempo changes kept
 * apart for bpmAt(). Most tests build a juce::MidiFile in memory with ticks as time stamps and
 * pass it to eventsFromMidiFile(). The last two go through disk with readMidiFile() and
 * writeMidiFile(), which return an empty string on success and an error text otherwise.
 * tempoChangeFile() is the shared example, so changing its ticks or tempos means recalculating the
 * expected times.
 */
#include "ToolTestSupport.h"

#include "plugin/MidiFileEvents.h"

namespace odachron
{

namespace
{
    // Takes the message by value, so a temporary can be stamped and added in one expression. The
    // time is in ticks, as juce::MidiFile expects before conversion.
    juce::MidiMessage at (juce::MidiMessage m, double tick)
    {
        m.setTimeStamp (tick);
        return m;
    }

    /** 480 ticks per quarter; 120 bpm, then 90 bpm from tick 1920 (2 s), set on the conductor track. */
    juce::MidiFile tempoChangeFile()
    {
        juce::MidiMessageSequence conductor, notes;
        conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
        // Tick 1920 is four quarters of 0.5 s, hence 2 s. 666667 microseconds per quarter is only
        // very nearly 90 bpm, which is why the tests allow a small tolerance there.
        conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (666667), 1920));
        for (double tick : { 480.0, 2400.0 })
        {
            notes.addEvent (at (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), tick));
            notes.addEvent (at (juce::MidiMessage::noteOff (1, 36), tick + 120));
        }
        // Controller 123 is All Notes Off. As the latest event it also decides endSeconds().
        notes.addEvent (at (juce::MidiMessage::controllerEvent (3, 123, 0), 3360));
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (conductor);
        file.addTrack (notes);
        return file;
    }
}

TEST (MidiFileEvents, PpqTimesFollowTempoChangesOnAnyTrack)
{
    const auto events = eventsFromMidiFile (tempoChangeFile());

    // Meta events are left out; notes and the controller remain, in time order.
    ASSERT_EQ (events.events.size(), 5u);
    // Ticks after 1920 are counted from the tempo change at the new speed. Tick 2400 is 480 ticks
    // past it, one quarter, so 2 + 0.666667 s; tick 3360 is 1440 past it, three quarters, so 2 +
    // 2.000001 s.
    const double expected[] { 0.5, 0.625, 2.0 + 480 * 0.666667 / 480, 2.0 + 600 * 0.666667 / 480, 2.0 + 1440 * 0.666667 / 480 };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (events.events[i].seconds, expected[i], 1e-9) << i;
        // The message's own time stamp has to be converted from ticks to seconds as well.
        EXPECT_DOUBLE_EQ (events.events[i].message.getTimeStamp(), events.events[i].seconds);
    }
    EXPECT_TRUE (events.events[4].message.isAllNotesOff());
    EXPECT_DOUBLE_EQ (events.endSeconds(), expected[4]);

    EXPECT_DOUBLE_EQ (events.bpmAt (0.0), 120.0);
    EXPECT_DOUBLE_EQ (events.bpmAt (1.999), 120.0);
    // A change applies from its exact time onwards, and the last tempo holds beyond the end of the
    // events.
    EXPECT_NEAR (events.bpmAt (2.0), 90.0, 1e-3);
    EXPECT_NEAR (events.bpmAt (100.0), 90.0, 1e-3);
}

TEST (MidiFileEvents, WithoutTempoEventsPpqFilesPlayAt120)
{
    juce::MidiMessageSequence notes;
    // Tick 960 at 960 ticks per quarter is one quarter note, which lasts 0.5 s at 120 bpm.
    notes.addEvent (at (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 90), 960));
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (notes);

    const auto events = eventsFromMidiFile (file);
    ASSERT_EQ (events.events.size(), 1u);
    EXPECT_DOUBLE_EQ (events.events[0].seconds, 0.5);
    EXPECT_DOUBLE_EQ (events.bpmAt (10.0), 120.0);
}

TEST (MidiFileEvents, SmpteTimesCountFramesAndTicks)
{
    struct Case { int fps; int ticksPerFrame; double tick; double seconds; };
    // Seconds are ticks divided by ticks per frame and then by the frame rate: 96 / 4 / 24 = 1.0.
    // For 29, 3000 / 100 gives 30 frames, and at 30000/1001 frames per second those last 1.001 s.
    const Case cases[] {
        { 25, 40, 1000, 1.0 },
        { 24, 4, 96, 1.0 },
        { 30, 80, 1200, 0.5 },
        { 29, 100, 3000, 1.001 }, // 30 drop-frame runs at 29.97 frames per second
    };
    for (const auto& c : cases)
    {
        juce::MidiMessageSequence notes;
        notes.addEvent (at (juce::MidiMessage::tempoMetaEvent (400000), 0)); // a tempo does not move SMPTE times
        notes.addEvent (at (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 80), c.tick));
        juce::MidiFile file;
        file.setSmpteTimeFormat (c.fps, c.ticksPerFrame);
        file.addTrack (notes);

        const auto events = eventsFromMidiFile (file);
        ASSERT_EQ (events.events.size(), 1u);
        EXPECT_NEAR (events.events[0].seconds, c.seconds, 1e-9) << c.fps << " fps";
        // 400000 microseconds per quarter is 150 bpm. The tempo is still reported although it has
        // no effect on the event times.
        EXPECT_NEAR (events.bpmAt (0.0), 150.0, 1e-9);
    }
}

TEST (MidiFileEvents, TracksMergeWithNoteOffsBeforeNoteOnsAtOneTime)
{
    // The note-on is in the first track and the note-off in the second, so joining the tracks and
    // sorting by time alone could leave the note-on in front.
    juce::MidiMessageSequence first, second;
    first.addEvent (at (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 100), 480));
    second.addEvent (at (juce::MidiMessage::pitchWheel (2, 9000), 0));
    second.addEvent (at (juce::MidiMessage::noteOff (2, 41), 480));
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (first);
    file.addTrack (second);

    const auto events = eventsFromMidiFile (file);
    ASSERT_EQ (events.events.size(), 3u);
    EXPECT_TRUE (events.events[0].message.isPitchWheel());
    EXPECT_TRUE (events.events[1].message.isNoteOff());
    EXPECT_TRUE (events.events[2].message.isNoteOn());
}

TEST (MidiFileEvents, ReadingNamesWhatIsWrongWithAFile)
{
    const auto folder = toolTest::scratchFolder();
    const auto good = folder.getChildFile ("good.mid");
    toolTest::writeMidi (good, tempoChangeFile());
    const auto typeTwo = folder.getChildFile ("two.mid");
    {
        // The scope closes the stream before the file is read back; the second argument of writeTo
        // is the MIDI file type.
        juce::FileOutputStream out (typeTwo);
        tempoChangeFile().writeTo (out, 2);
    }
    const auto text = folder.getChildFile ("notes.txt");
    // The text starts with the real header tag, so a reader that looked at those four bytes alone
    // would be fooled.
    text.replaceWithText ("MThd is not enough");

    MidiFileEvents events;
    EXPECT_EQ (readMidiFile (good, events), "");
    EXPECT_EQ (events.events.size(), 5u);

    struct Case { juce::File file; const char* message; };
    const Case cases[] {
        { folder.getChildFile ("missing.mid"), "no such MIDI file" },
        { text, "not a standard MIDI file" },
        { typeTwo, "unsupported MIDI file type 2" },
    };
    for (const auto& c : cases)
    {
        MidiFileEvents ignored;
        EXPECT_TRUE (readMidiFile (c.file, ignored).startsWith (c.message)) << c.message;
    }
}

TEST (MidiFileEvents, WrittenFilesReadBackToTheSameEvents)
{
    const auto file = toolTest::scratchFolder().getChildFile ("round.mid");
    ASSERT_EQ (writeMidiFile (file, tempoChangeFile()), "");
    MidiFileEvents read;
    ASSERT_EQ (readMidiFile (file, read), "");
    // The conversion made directly from memory is the reference, so any difference comes from
    // writing or reading the file.
    const auto direct = eventsFromMidiFile (tempoChangeFile());
    ASSERT_EQ (read.events.size(), direct.events.size());
    for (size_t i = 0; i < read.events.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (read.events[i].seconds, direct.events[i].seconds);
        EXPECT_TRUE (read.events[i].message.getDescription() == direct.events[i].message.getDescription());
    }
    // round.mid is a regular file, so no folder can exist beneath it and the write has to report
    // an error.
    EXPECT_EQ (writeMidiFile (file.getChildFile ("no/such/folder.mid"), tempoChangeFile()).isEmpty(), false);
}

} // namespace odachron
