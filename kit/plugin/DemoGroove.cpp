#include "kit/plugin/DemoGroove.h"

#include "kit/plugin/KitDefinition.h"
#include "kit/PadTable.h"

#include <algorithm>

namespace
{
    constexpr int ticksPerBeat = 960;
    constexpr int beatsPerBar = 4;
    constexpr int channel = 10;
    constexpr double shortNote = 0.125; // beats: ends before any roll's first repeat
    /** The demo's level: every velocity below is played at this fraction. Under every factory
        preset, the loudest stacked hits then leave headroom above the output's soft clip. */
    constexpr double velocityScale = 0.7;

    int padIndex (const char* id)
    {
        const int index = padIndexOf (id);
        jassert (index >= 0);
        return juce::jmax (0, index);
    }

    /** The note that plays a pad transposed by some semitones in the default mapping; the
        pad's own note when no such note exists. */
    int noteFor (int pad, int semitones)
    {
        int found = -1;
        for (const auto& entry : kitDefinition().defaultNotes)
            if (entry.pad == pad && entry.semitones == semitones && entry.variant == 0)
                found = juce::jmax (found, (int) entry.note);
        return found >= 0 ? found : (int) kitDefinition().pads[(size_t) pad].defaultNote;
    }

    /** Beats the Swell rises for at its default Length, before it lands. */
    double swellRiseBeats (int swell)
    {
        for (const auto& spec : padTable()[(size_t) swell].params)
            if (spec.kind == Kind::length)
                return swellRiseBeatsForLength ((int) spec.defaultValue);
        return 4.0;
    }

    class Groove
    {
    public:
        void note (int note, double bar, double beat, int velocity, double lengthBeats = shortNote)
        {
            const double start = (bar * beatsPerBar + beat) * ticksPerBeat;
            const int played = std::clamp ((int) std::lround (velocity * velocityScale), 1, 127);
            auto on = juce::MidiMessage::noteOn (channel, note, (juce::uint8) played);
            on.setTimeStamp (start);
            auto off = juce::MidiMessage::noteOff (channel, note);
            off.setTimeStamp (start + lengthBeats * ticksPerBeat);
            notes.addEvent (on);
            notes.addEvent (off);
        }

        void hit (int pad, double bar, double beat, int velocity, double lengthBeats = shortNote)
        {
            note (noteFor (pad, 0), bar, beat, velocity, lengthBeats);
        }

        juce::MidiFile finish()
        {
            juce::MidiMessageSequence conductor;
            auto name = juce::MidiMessage::textMetaEvent (3, "Taborix Odachron demo");
            conductor.addEvent (name);
            conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000)); // 120 bpm
            conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (beatsPerBar, 4));
            notes.sort();

            juce::MidiFile file;
            file.setTicksPerQuarterNote (ticksPerBeat);
            file.addTrack (conductor);
            file.addTrack (notes);
            return file;
        }

    private:
        juce::MidiMessageSequence notes;
    };
}

juce::MidiFile demoGrooveMidiFile()
{
    const int odaiko = padIndex ("odaiko"), nagado = padIndex ("nagado"), okedo = padIndex ("okedo"),
              shime = padIndex ("shime"), kachi = padIndex ("kachi"), ensemble = padIndex ("ensemble"),
              impact = padIndex ("impact"), swell = padIndex ("swell");
    const double rise = swellRiseBeats (swell);
    Groove g;

    auto swellInto = [&] (double landingBar)
    {
        g.hit (swell, landingBar, -rise, 80, rise);
        g.hit (impact, landingBar, 0, 64);
    };
    auto grooveBar = [&] (double bar, bool withKachi, bool withOkedo, int downbeat = 116)
    {
        g.hit (odaiko, bar, 0, downbeat);
        g.hit (odaiko, bar, 2, 96);
        g.hit (odaiko, bar, 3.5, 74);
        g.hit (nagado, bar, 1, 112);
        g.hit (nagado, bar, 1.5, 66);
        g.hit (nagado, bar, 3, 118);
        g.hit (nagado, bar, 3.75, 58);
        if (withKachi)
            for (int i = 0; i < 4; ++i)
                g.hit (kachi, bar, i + 0.5, i % 2 == 0 ? 92 : 68);
        if (withOkedo)
            for (double beat : { 0.25, 0.75, 1.25, 2.25, 2.75, 3.25 })
                g.hit (okedo, bar, beat, beat == 1.25 || beat == 3.25 ? 104 : 72);
    };

    // Intro: the Swell rises and lands on an Impact.
    swellInto (1);

    // The groove builds up: drums, then the Kachi, then the Okedo.
    grooveBar (1, false, false, 88); // a softer downbeat under the landing
    grooveBar (2, true, false);
    grooveBar (3, true, true);
    grooveBar (4, true, true);

    // A Shime roll held over a bar, on a sparse pulse.
    g.hit (shime, 5, 0, 96, 4.0);
    g.hit (odaiko, 5, 0, 100);
    g.hit (odaiko, 5, 2, 92);

    // The Ensemble: several players on every hit, answered by the Okedo.
    g.hit (ensemble, 6, 0, 100);
    g.hit (odaiko, 6, 0, 90);
    g.hit (ensemble, 6, 2.5, 110);
    g.hit (okedo, 6, 3, 96);
    g.hit (okedo, 6, 3.5, 110);

    // A melody on the Nagado's chromatic notes over an O-daiko pulse.
    const int melody[] { 0, 3, 5, 7, 10, 7, 5, 3, 5, 7, 10, 12, 15, 17, 19, 24 };
    for (int i = 0; i < 16; ++i)
        g.note (noteFor (nagado, melody[i]), 7 + i / 8, (i % 8) * 0.5, i % 2 == 0 ? 104 : 80);
    g.hit (odaiko, 7, 0, 104);
    g.hit (odaiko, 8, 0, 104);
    g.hit (kachi, 7, 2, 80);
    g.hit (kachi, 8, 2, 80);

    // The groove again, the Kachi ending in a short roll.
    grooveBar (9, true, true);
    grooveBar (10, true, true);
    g.hit (kachi, 10, 3, 96, 1.0);

    // A Build roll on the Nagado over two bars, a Swell rising into the final hit.
    g.hit (nagado, 11, 0, 96, 2.0 * beatsPerBar);
    for (int bar = 11; bar <= 12; ++bar)
        for (int beat = 0; beat < beatsPerBar; beat += 2)
            g.hit (odaiko, bar, beat, 80 + (bar - 11) * 20 + beat * 4);
    swellInto (13);
    g.hit (ensemble, 13, 0, 80); // with the landing, the loudest moment: no O-daiko on top

    return g.finish();
}

juce::String demoGroovePreset()
{
    return "Factory/Roll Builder";
}
