/*
 * Turns a standard MIDI file into one list of events timed in seconds, plus its tempo changes, and
 * writes MIDI files. Reading goes from readMidiFile to readMidiData, which checks size, type and
 * time format before eventsFromMidiFile merges the tracks. MidiTimeBase converts ticks to seconds
 * through segments of constant tempo, built from the tracks' tempo events. The file functions
 * return an empty string on success and otherwise the problem in words.
 */
#include "plugin/MidiFileEvents.h"

#include "common/files/PendingFile.h"
#include "common/files/RegularFileRead.h"

#include <algorithm>

namespace
{
    constexpr double defaultBpm = 120.0;

    // SMPTE headers store the negated frame rate; -29 means 30 drop-frame, i.e. 29.97 frames/s.
    double framesPerSecond (int negatedRate)
    {
        const int rate = -negatedRate;
        return rate == 29 ? 30000.0 / 1001.0 : (double) rate;
    }

    struct TempoEvent
    {
        double tick;
        double secondsPerQuarter;
    };

    // A complete tempo message is six bytes, FF 51 03 and three of data, hence the size test; a
    // tempo of zero seconds per quarter would later be divided by and is left out.
    std::vector<TempoEvent> tempoEvents (const juce::MidiFile& file)
    {
        std::vector<TempoEvent> result;
        // A tempo event cut short at the end of a track still says it has three data bytes:
        // only complete ones count.
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* holder : *file.getTrack (t))
                if (holder->message.isTempoMetaEvent() && holder->message.getRawDataSize() >= 6
                    && holder->message.getTempoSecondsPerQuarterNote() > 0.0)
                    result.push_back ({ holder->message.getTimeStamp(), holder->message.getTempoSecondsPerQuarterNote() });
        // Equal ticks keep track order, so the last tempo written for a tick wins.
        std::stable_sort (result.begin(), result.end(),
                          [] (const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
        return result;
    }
}

double MidiFileEvents::bpmAt (double seconds) const
{
    // Finds the first change after the time and steps back one, so a change exactly at seconds
    // already counts; before the first, 120 applies.
    auto after = std::upper_bound (tempoChanges.begin(), tempoChanges.end(), seconds,
                                   [] (double s, const TempoChange& c) { return s < c.seconds; });
    return after == tempoChanges.begin() ? defaultBpm : std::prev (after)->bpm;
}

double MidiFileEvents::endSeconds() const
{
    return events.empty() ? 0.0 : events.back().seconds;
}

MidiTimeBase::MidiTimeBase (const juce::MidiFile& file)
{
    // The cast restores the sign that tells SMPTE from quarter-note timing: 0xE728 becomes
    // negative, its high byte -25 and its low byte 40, giving 25 * 40 = 1000 ticks a second.
    const int format = (short) file.getTimeFormat();
    const auto events = tempoEvents (file);

    if (format < 0 && (format & 0xff) > 0)
    {
        smpteTicksPerSecond = framesPerSecond (format >> 8) * (format & 0xff);
        // Tempo does not affect SMPTE time, so these segments only serve tempoChanges; secondsAt
        // returns before it would use their zero secondsPerTick.
        for (const auto& e : events)
            segments.push_back ({ e.tick, e.tick / smpteTicksPerSecond, 0.0, 60.0 / e.secondsPerQuarter });
        return;
    }

    const double ticksPerQuarter = juce::jmax (1, format & 0x7fff);
    // Starting with 120 bpm at tick 0 means the loop always has a segment to continue from.
    segments.push_back ({ 0.0, 0.0, 60.0 / defaultBpm / ticksPerQuarter, defaultBpm });
    for (const auto& e : events)
    {
        auto& last = segments.back();
        // With 480 ticks a quarter and a change to 60 bpm at tick 960, the first segment runs at
        // 0.5 / 480 seconds a tick, so the next starts at 1.0 s and tick 1440 falls at 2.0 s.
        const Segment next { e.tick, last.seconds + (e.tick - last.tick) * last.secondsPerTick,
                             e.secondsPerQuarter / ticksPerQuarter, 60.0 / e.secondsPerQuarter };
        // A tempo at tick 0 replaces the default, and of several at one tick the last stays; ticks
        // thus rise strictly, as the search in secondsAt expects.
        if (e.tick <= last.tick)
            last = next;
        else
            segments.push_back (next);
    }
}

double MidiTimeBase::secondsAt (double tick) const
{
    if (smpteTicksPerSecond > 0.0)
        return tick / smpteTicksPerSecond;

    if (segments.empty())
        return 0.0;
    auto after = std::upper_bound (segments.begin(), segments.end(), tick,
                                   [] (double t, const Segment& s) { return t < s.tick; });
    const auto& segment = after == segments.begin() ? segments.front() : *std::prev (after);
    return segment.seconds + (tick - segment.tick) * segment.secondsPerTick;
}

std::vector<TempoChange> MidiTimeBase::tempoChanges() const
{
    std::vector<TempoChange> result;
    // Changes at the same time collapse into the last one, so the times rise strictly and bpmAt
    // can search them.
    for (const auto& s : segments)
        if (result.empty() || s.seconds > result.back().seconds)
            result.push_back ({ s.seconds, s.bpm });
        else
            result.back().bpm = s.bpm;
    return result;
}

MidiFileEvents eventsFromMidiFile (const juce::MidiFile& file)
{
    const MidiTimeBase timeBase (file);

    struct Entry
    {
        double tick;
        // Points into the file, so it must not outlive it; the message is copied into the result
        // below.
        const juce::MidiMessage* message;
    };
    std::vector<Entry> entries;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (! holder->message.isMetaEvent())
                entries.push_back ({ holder->message.getTimeStamp(), &holder->message });

    // As within one track: at equal times note-offs go first, so a repeated note is not cut short.
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.message->isNoteOff() && ! b.message->isNoteOff();
    });

    MidiFileEvents result;
    result.tempoChanges = timeBase.tempoChanges();
    result.events.reserve (entries.size());
    for (const auto& e : entries)
    {
        const double seconds = timeBase.secondsAt (e.tick);
        result.events.push_back ({ seconds, *e.message });
        // The copied message still carries ticks, so its own time stamp is set to the same seconds
        // as the event.
        result.events.back().message.setTimeStamp (seconds);
    }
    return result;
}

juce::String checkMidiTimeFormat (int timeFormat)
{
    const int format = (short) timeFormat;
    if (format < 0)
    {
        if ((format & 0xff) == 0)
            return "SMPTE timing with 0 ticks per frame";
        if (framesPerSecond (format >> 8) <= 0.0)
            return "SMPTE timing with 0 frames per second";
        return {};
    }
    if ((format & 0x7fff) == 0)
        return "0 ticks per quarter note";
    return {};
}

juce::String readMidiData (const void* data, size_t size, MidiFileEvents& result)
{
    if (data == nullptr || size > maxMidiFileBytes)
        return "larger than " + juce::String ((juce::uint64) maxMidiFileBytes / (1024 * 1024)) + " MB";

    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile midi;
    int type = -1;
    if (! midi.readFrom (stream, false, &type))
        return "not a standard MIDI file";
    // Type 2 holds independent sequences, which cannot be merged onto one timeline.
    if (type != 0 && type != 1)
        return "unsupported MIDI file type " + juce::String (type) + " (only types 0 and 1)";
    if (auto problem = checkMidiTimeFormat (midi.getTimeFormat()); problem.isNotEmpty())
        return "unsupported MIDI file: " + problem;

    // Assigned only after the checks pass, so on failure the caller's result is unchanged.
    result = eventsFromMidiFile (midi);
    return {};
}

juce::String readMidiFile (const juce::File& file, MidiFileEvents& result)
{
    const auto path = file.getFullPathName();
    if (! file.exists())
        return "no such MIDI file: " + path;

    const auto data = readRegularFile (file, maxMidiFileBytes);
    if (! data)
        return "cannot read " + path + " (not a regular file, or larger than "
               + juce::String ((juce::uint64) maxMidiFileBytes / (1024 * 1024)) + " MB)";

    if (auto problem = readMidiData (data->getData(), data->getSize(), result); problem.isNotEmpty())
        return problem + ": " + path;
    return {};
}

juce::String writeMidiFile (const juce::File& file, const juce::MidiFile& midi)
{
    if (! file.getParentDirectory().isDirectory())
        return "folder does not exist: " + file.getParentDirectory().getFullPathName();

    juce::MemoryOutputStream data;
    // The data is built in memory first, so the file is not touched when that step fails.
    if (! midi.writeTo (data, 1) || ! writeFileAtomically (file, data.getData(), data.getDataSize()))
        return "cannot write " + file.getFullPathName();
    return {};
}
