/*
 * Checks how processBlock cuts a block at MIDI events and what it asks of the engine in which
 * order. The harness's process returns the engine's calls as text, so one comparison covers the
 * pieces rendered, the triggers, the stops and their sequence. Events come from the MIDI buffer or
 * from the editor through the press and release masks, and pass through learning, the keys range,
 * the note map and the mutes. Samples in the buffer then confirm what was heard.
 */
#include "ProcessorHarness.h"

namespace odachron
{

using Calls = std::vector<std::string>;

namespace
{
    // MIDI velocity 100 as the engine gets it: 100 / 127 = 0.787 to three decimals.
    const std::string velocity100 = "0.787";

    // Builds the text expected for one hit. The semitones always carry a sign, so an untransposed
    // hit ends in "+0".
    std::string trigger (int pad, const std::string& velocity = velocity100, int semitones = 0)
    {
        return juce::String::formatted ("trigger %d v0 living %s %+d", pad, velocity.c_str(), semitones)
            .toStdString();
    }

    const Calls stopEveryPad { "stop 0", "stop 1", "stop 2", "stop 3", "stop 4", "stop 5", "stop 6", "stop 7" };

    Calls concat (std::initializer_list<Calls> parts)
    {
        Calls all;
        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    }
}

using BlockSplitting = ProcessorHarness;

TEST_F (BlockSplitting, NoteAtSample100TriggersExactlyThere)
{
    EXPECT_EQ (process (noteOn (36, 100, 100)), (Calls { "render 0..100", trigger (0), "render 100..512" }));
    // Parameters go to the engine once a block, not once for each of the two pieces.
    EXPECT_EQ (engine->updates, 1);
    EXPECT_EQ (hits (0), 1);

    const auto* main = buffer.getReadPointer (0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (main[i], 0.0f) << i;
    // Pad 0 sounds at 0.01, starting on the very sample of the event; the sample before is still
    // silent.
    EXPECT_FLOAT_EQ (main[100], 0.01f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 511), 0.01f);
}

TEST_F (BlockSplitting, EventsSplitOnlyWhereTheyChangeSomething)
{
    EXPECT_EQ (process(), (Calls { "render 0..512" }));

    juce::MidiBuffer unrelated;
    unrelated.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 100); // unmapped
    unrelated.addEvent (juce::MidiMessage::noteOff (1, 50), 120);
    unrelated.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 200);
    unrelated.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 250);
    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x09, 0x01 };
    unrelated.addEvent (juce::MidiMessage::createSysExMessage (sysex, 4), 300);
    // Status and note of a mapped pad but no velocity byte. Read as a complete note on, it would
    // trigger pad 0.
    const juce::uint8 truncatedNoteOn[] = { 0x90, 36 };
    unrelated.addEvent (truncatedNoteOn, 2, 310);
    EXPECT_EQ (process (unrelated), (Calls { "render 0..512" }));
    EXPECT_EQ (hits (0), 0);
}

TEST_F (BlockSplitting, EventsAtOneSampleOrPastTheEndShareTheirPiece)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 100);
    midi.addEvent (juce::MidiMessage::noteOn (2, 38, (juce::uint8) 127), 100);
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 600);
    midi.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 100), 700);
    // Two notes at sample 100 make one cut, with no empty piece between them. Those at 600 and 700
    // lie past the 512 samples and trigger after the last piece.
    EXPECT_EQ (process (midi), (Calls { "render 0..100", trigger (0), trigger (1, "1.000"), "render 100..512",
                                        trigger (2), trigger (3) }));
    EXPECT_FLOAT_EQ (buffer.getSample (0, 511), 0.03f); // pads 0 and 1; 2 and 3 start with the next block
    EXPECT_EQ (process(), (Calls { "render 0..512" }));
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.01f + 0.02f + 0.03f + 0.04f);
}

TEST_F (BlockSplitting, NoteOffAndZeroVelocityStopTheRollOnly)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 10);
    // MIDI defines a note on with velocity 0 as a note off, so this stops pad 0 and is no second
    // hit.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0), 200);
    midi.addEvent (juce::MidiMessage::noteOff (1, 38), 300);
    EXPECT_EQ (process (midi), (Calls { "render 0..10", trigger (0), "render 10..200", "stop 0",
                                        "render 200..300", "stop 1", "render 300..512" }));
    EXPECT_EQ (hits (0), 1);
    // Stopping ends the roll only: the drum that was struck still sounds at the end of the block.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 511), 0.01f);
}

TEST_F (BlockSplitting, AllNotesOffAndAllSoundOffStopEveryRollAndLetDrumsRing)
{
    for (const int controller : { 123, 120 })
    {
        // A press from the editor plays at the fixed velocity 0.900 and gives a drum that must
        // ring on after the stops.
        processor.padPressMask.fetch_or (1u);
        juce::MidiBuffer midi;
        // Sent on channel 16 for notes that did not come from it: the message reaches every pad
        // whatever its channel.
        midi.addEvent (juce::MidiMessage::controllerEvent (16, controller, 0), 300);
        EXPECT_EQ (process (midi), concat ({ { trigger (0, "0.900") , "render 0..300" }, stopEveryPad,
                                             { "render 300..512" } }))
            << controller;
        EXPECT_FLOAT_EQ (buffer.getSample (0, 511), 0.01f);
    }
}

TEST_F (BlockSplitting, EditorClicksAndReleasesActAtTheBlockStart)
{
    // Bit 20 has no pad in this kit. It must trigger nothing and still be cleared with the others.
    processor.padPressMask.fetch_or ((1u << 1) | (1u << 5) | (1u << 20));
    processor.padReleaseMask.fetch_or (1u << 3);
    EXPECT_EQ (process (noteOn (36, 100, 50)),
               (Calls { trigger (1, "0.900"), trigger (5, "0.900"), "stop 3", "render 0..50", trigger (0),
                        "render 50..512" }));
    // The masks are emptied as they are read, so one click gives one hit and the next block
    // renders without any.
    EXPECT_EQ (processor.padPressMask.load(), 0u);
    EXPECT_EQ (processor.padReleaseMask.load(), 0u);
    EXPECT_EQ (hits (1), 1);
    EXPECT_EQ (hits (5), 1);
    EXPECT_EQ (process(), (Calls { "render 0..512" }));
}

using Mutes = ProcessorHarness;

TEST_F (Mutes, MutedPadSplitsButDoesNotTriggerWhileAClickStillPlays)
{
    setParameter ("okedoMute", 1.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 200);
    // Turning the mute on releases the pad at the block start. The muted note still cuts the block
    // at 100 but triggers nothing, and its note off goes through as usual.
    EXPECT_EQ (process (midi), (Calls { "release 2", "render 0..100", "render 100..200", "stop 2", "render 200..512" }));
    EXPECT_EQ (hits (2), 0);

    processor.padPressMask.fetch_or (1u << 2);
    // Mutes hold back MIDI notes, not clicks in the editor. The mute has not changed since the
    // last block, so there is no second release.
    EXPECT_EQ (process(), (Calls { trigger (2, "0.900"), "render 0..512" }));
    EXPECT_EQ (hits (2), 1);
}

TEST_F (Mutes, TurningMuteOnReleasesThePadOnce)
{
    processor.padPressMask.fetch_or (1u << 4);
    process();
    setParameter ("kachiMute", 1.0f);
    EXPECT_EQ (process(), (Calls { "release 4", "render 0..512" }));
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (process(), (Calls { "render 0..512" }));

    setParameter ("kachiMute", 0.0f);
    // A block has to run while the mute is off. The processor compares mutes from block to block,
    // so without it the next "on" would not be seen as a change.
    process();
    setParameter ("kachiMute", 1.0f);
    EXPECT_EQ (process(), (Calls { "release 4", "render 0..512" }));
}

using NotesInBlocks = ProcessorHarness;

TEST_F (NotesInBlocks, KeysModeWinsInsideItsRangeAndTheMapPlaysOutside)
{
    processor.keysPad = 3;
    // The ends are swapped and the range still runs from 60 to 84. Notes 36 and 27 lie below it
    // and play from the map, 27 as pad 0 up three semitones.
    processor.keysLow = 84;
    processor.keysHigh = 60;
    processor.keysRoot = 60;
    struct Case { int note; std::string played; };
    for (const auto& c : { Case { 72, trigger (3, velocity100, 12) }, Case { 64, trigger (3, velocity100, 4) },
                           Case { 60, trigger (3) }, Case { 84, trigger (3, velocity100, 24) },
                           Case { 36, trigger (0) }, Case { 27, trigger (0, velocity100, 3) } })
        EXPECT_EQ (process (noteOn (c.note, 100, 0)), (Calls { c.played, "render 0..512" })) << c.note;
    EXPECT_EQ (process (noteOn (50, 100, 0)), (Calls { "render 0..512" }));
}

TEST_F (NotesInBlocks, LearnMapsTheNoteAndPlaysItInTheSameEvent)
{
    processor.learnPad = 2;
    const int version = processor.noteMapVersion.load();
    // Note 50 has no pad by default, so the trigger shows that the mapping is made before the note
    // is looked up.
    EXPECT_EQ (process (noteOn (50, 100, 100)), (Calls { "render 0..100", trigger (2), "render 100..512" }));
    EXPECT_EQ (processor.lookupNote (50).pad, 2);
    EXPECT_EQ (processor.noteMapVersion.load(), version + 1);

    // A note off is not learned; a note taken from another pad moves over.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, 55), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 10);
    // The note off at 0 neither maps nor cuts. Learning is still on after the first note, so 36
    // leaves pad 0 and already plays pad 2.
    EXPECT_EQ (process (midi), (Calls { "render 0..10", trigger (2), "render 10..512" }));
    EXPECT_EQ (processor.lookupNote (55).pad, -1);
    EXPECT_EQ (processor.notesForPad (0).contains (36), false);

    processor.learnPad = -1;
    EXPECT_EQ (process (noteOn (50, 100, 0)), (Calls { trigger (2), "render 0..512" }));
}

TEST_F (NotesInBlocks, LearningInsideTheKeysRangeChangesTheMapButPlaysTheKeysPad)
{
    processor.keysPad = 3;
    processor.learnPad = 2;
    // The default keys range, 60 to 84 with root 60, covers note 72 and decides what sounds: pad 3
    // up 12 semitones.
    EXPECT_EQ (process (noteOn (72, 100, 0)), (Calls { trigger (3, velocity100, 12), "render 0..512" }));
    EXPECT_EQ (processor.lookupNote (72).pad, 2);

    processor.learnPad = -1;
    processor.keysPad = -1;
    // With the range off, the learned mapping comes to light: pad 2 without transposition in place
    // of the default pad 1 up 12.
    EXPECT_EQ (process (noteOn (72, 100, 0)), (Calls { trigger (2), "render 0..512" }));
}

TEST_F (NotesInBlocks, TempoComesFromThePlayHeadAbove20Bpm)
{
    // A block without any play head, which accounts for the first 120 in the list below.
    process();
    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);
    for (const auto bpm : std::vector<std::optional<double>> { std::nullopt, 15.0, 20.0, 20.5, 140.0 })
    {
        playHead.bpm = bpm;
        process();
    }
    // The play head is a local and is destroyed before the fixture's processor, so the pointer
    // must be taken back here.
    processor.setPlayHead (nullptr);
    // No play head, no tempo, 15 and 20 all give the fallback of 120. The limit itself is not
    // accepted, so 20.5 is the first tempo to pass through.
    EXPECT_EQ (engine->tempos, (std::vector<double> { 120.0, 120.0, 120.0, 120.0, 20.5, 140.0 }));
}

} // namespace odachron
