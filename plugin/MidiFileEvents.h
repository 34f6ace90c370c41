#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace odachron
{

/** A tempo in force from a moment on. */
struct TempoChange
{
    double seconds = 0.0;
    double bpm = 120.0;
};

/** One MIDI message at its time from the start, in seconds. */
struct TimedMidiMessage
{
    double seconds = 0.0;
    juce::MidiMessage message;
};

/** A performance as a host plays it: every track and channel merged into one list in time
    order (meta events left out), and the tempo map. */
struct MidiFileEvents
{
    std::vector<TimedMidiMessage> events;
    std::vector<TempoChange> tempoChanges; // ascending; empty = 120 bpm throughout

    /** The tempo in force at a time: the last change at or before it, else 120 bpm. */
    double bpmAt (double seconds) const;

    /** Time of the last event, 0 when there is none. */
    double endSeconds() const;
};

/** Tick-to-second conversion of a standard MIDI file: ticks per quarter note with the tempo
    changes found on any track (120 bpm until the first), or SMPTE frames and ticks per frame. */
class MidiTimeBase
{
public:
    explicit MidiTimeBase (const juce::MidiFile& file);

    double secondsAt (double tick) const;
    std::vector<TempoChange> tempoChanges() const;

private:
    struct Segment
    {
        double tick;
        double seconds;
        double secondsPerTick;
        double bpm;
    };

    std::vector<Segment> segments; // ascending by tick, the first at tick 0 (PPQ only)
    double smpteTicksPerSecond = 0.0;
};

/** Merges the tracks of a MIDI file whose timestamps are still in ticks. */
MidiFileEvents eventsFromMidiFile (const juce::MidiFile& file);

/** MIDI files larger than this are refused; 16 MB hold several million notes. */
constexpr size_t maxMidiFileBytes = 16u << 20;

/** Empty when a MIDI file's time format can be played: ticks per quarter note above 0, or
    SMPTE with frames and ticks per frame above 0; otherwise what is wrong. */
juce::String checkMidiTimeFormat (int timeFormat);

/** Reads a type 0 or type 1 standard MIDI file from memory, every field and length of it
    untrusted. Returns an error message naming the problem, empty on success. */
juce::String readMidiData (const void* data, size_t size, MidiFileEvents& result);

/** Reads a regular file of at most maxMidiFileBytes with readMidiData. Returns an error
    message naming the problem and the file, empty on success. */
juce::String readMidiFile (const juce::File& file, MidiFileEvents& result);

/** Writes a MIDI file (type 1) through a temporary file that replaces the target only when
    complete. Returns an error message, empty on success. */
juce::String writeMidiFile (const juce::File& file, const juce::MidiFile& midi);

} // namespace odachron
