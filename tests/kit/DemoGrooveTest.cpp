#include "kit/DemoGroove.h"
#include "kit/KitDefinition.h"
#include "plugin/MidiFileEvents.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
    struct Played
    {
        double seconds;
        double heldSeconds;
        int pad;
        int semitones;
        int velocity;
    };

    /** Every note of the groove resolved through the kit's default mapping. */
    std::vector<Played> playedNotes (const MidiFileEvents& events)
    {
        std::map<int, DefaultNote> mapping;
        for (const auto& n : kitDefinition().defaultNotes)
            mapping[n.note] = n;

        std::vector<Played> played;
        std::map<int, size_t> sounding;
        for (const auto& e : events.events)
        {
            const int note = e.message.getNoteNumber();
            if (e.message.isNoteOn())
            {
                EXPECT_EQ (mapping.count (note), 1u) << "note " << note << " plays nothing";
                sounding[note] = played.size();
                played.push_back ({ e.seconds, 0.0, mapping[note].pad, mapping[note].semitones, e.message.getVelocity() });
            }
            else if (e.message.isNoteOff() && sounding.count (note) > 0)
            {
                auto& p = played[sounding[note]];
                p.heldSeconds = e.seconds - p.seconds;
                sounding.erase (note);
            }
        }
        EXPECT_TRUE (sounding.empty()) << "every note ends";
        return played;
    }
}

TEST (DemoGroove, PlaysTheWholeKitForAboutThirtySecondsAt120Bpm)
{
    const auto events = eventsFromMidiFile (demoGrooveMidiFile());
    EXPECT_DOUBLE_EQ (events.bpmAt (0.0), 120.0);
    EXPECT_GT (events.endSeconds(), 24.0);
    EXPECT_LE (events.endSeconds(), 30.0);

    const auto played = playedNotes (events);
    std::set<int> pads;
    for (const auto& p : played)
        pads.insert (p.pad);
    EXPECT_EQ (pads.size(), kitDefinition().pads.size());
}

TEST (DemoGroove, ShowsTheSwellLandingRollsAccentsAndChromaticNotes)
{
    const auto played = playedNotes (eventsFromMidiFile (demoGrooveMidiFile()));
    std::map<int, std::set<int>> velocities;
    std::set<int> chromatic;
    bool swellLandsOnImpact = false, heldShime = false, longNagadoRoll = false;
    for (const auto& p : played)
    {
        if (p.pad == padIndexOf ("swell"))
            for (const auto& q : played)
                swellLandsOnImpact |= q.pad == padIndexOf ("impact") && std::abs (q.seconds - (p.seconds + p.heldSeconds)) < 1e-9;
        heldShime |= p.pad == padIndexOf ("shime") && p.heldSeconds >= 1.0;
        longNagadoRoll |= p.pad == padIndexOf ("nagado") && p.heldSeconds >= 4.0; // two bars: a Build roll's full rise
        velocities[p.pad].insert (p.velocity);
        if (p.pad == padIndexOf ("nagado") && p.semitones != 0)
            chromatic.insert (p.semitones);
    }
    EXPECT_TRUE (swellLandsOnImpact);
    EXPECT_TRUE (heldShime);
    EXPECT_TRUE (longNagadoRoll);
    EXPECT_GE (chromatic.size(), 8u);
    EXPECT_GE (velocities[padIndexOf ("odaiko")].size(), 3u) << "accented patterns";
    EXPECT_GE (velocities[padIndexOf ("nagado")].size(), 3u) << "accented patterns";
}
