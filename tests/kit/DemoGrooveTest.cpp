/*
 * Checks the demo groove both as a score and as sound. The score tests send its MIDI events
 * through playedNotes, which uses the kit's default notes to turn note numbers into pads,
 * semitones and held times, then look for musical facts in that list. The sound test plays the
 * same events through a KitProcessor once for each factory preset. It holds the main output to a
 * limit between samples, measured by truePeak, and the plain sum of the stems to a limit at the
 * samples.
 */
#include "kit/plugin/DemoGroove.h"
#include "kit/plugin/KitDefinition.h"
#include "plugin/MidiFileEvents.h"
#include "plugin/OfflineHost.h"
#include "support/InMemoryRender.h"
#include "plugin/PresetSelection.h"

#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <set>

namespace
{
    struct Played
    {
        double seconds;
        // Stays 0 until the matching note-off is met.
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
        // Holds the index into played for each sounding note, not a pointer, because push_back may
        // move the elements.
        std::map<int, size_t> sounding;
        for (const auto& e : events.events)
        {
            const int note = e.message.getNoteNumber();
            if (e.message.isNoteOn())
            {
                // An ASSERT cannot stand here: it returns without a value, and this function must
                // return the list.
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

    /** Largest magnitude of the signal reconstructed at four times the sample rate (a
        windowed-sinc interpolation), so peaks between samples count too. */
    float truePeak (const juce::AudioBuffer<float>& audio, int from = 0, int to = -1)
    {
        constexpr int factor = 4, half = 24;
        // Row 0 stays zero and is never read: at k = 0 the point is the sample itself, which the
        // loop below takes directly.
        float taps[factor][2 * half] {};
        for (int k = 1; k < factor; ++k)
            for (int m = -half + 1; m <= half; ++m)
            {
                // Distance in samples from the point i + k/4 to sample i - m: k = 1 and m = -1
                // give -0.75. As k runs from 1 to 3, x is never whole, so the division by pi * x
                // below never meets zero.
                const double x = (double) k / factor + m;
                const double pi = juce::MathConstants<double>::pi;
                const double blackman = 0.42 + 0.5 * std::cos (pi * x / half) + 0.08 * std::cos (2.0 * pi * x / half);
                // m runs from -23 to 24, so adding half - 1 puts it at 0 to 47.
                taps[k][m + half - 1] = (float) (std::sin (pi * x) / (pi * x) * blackman);
            }

        to = to < 0 ? audio.getNumSamples() : to;
        float peak = 0.0f;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float* x = audio.getReadPointer (ch);
            // The sum reads samples i - 24 to i + 23, so i keeps 24 samples away from both ends of
            // the buffer. A buffer of 48 samples or fewer therefore gives a peak of 0.
            for (int i = std::max (from, half); i < std::min (to, audio.getNumSamples() - half); ++i)
            {
                peak = std::max (peak, std::abs (x[i]));
                for (int k = 1; k < factor; ++k)
                {
                    float y = 0.0f;
                    for (int m = -half + 1; m <= half; ++m)
                        y += x[i - m] * taps[k][m + half - 1];
                    peak = std::max (peak, std::abs (y));
                }
            }
        }
        return peak;
    }

    // Silence reads as -200 dB, a finite number that still compares and prints.
    float decibels (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }
}

TEST (DemoGroove, PlaysTheWholeKitForAboutThirtySecondsAt120Bpm)
{
    const auto events = eventsFromMidiFile (demoGrooveMidiFile());
    EXPECT_DOUBLE_EQ (events.bpmAt (0.0), 120.0);
    // A four-beat bar lasts 2 s at 120 bpm, so the end must lie after bar 12 and no later than the
    // end of bar 15.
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
        // One matching pair anywhere is enough: a swell struck at 4 s and held for 4 s needs an
        // impact at 8 s. The tolerance absorbs the rounding of adding the held time back to the
        // start.
        if (p.pad == padIndexOf ("swell"))
            for (const auto& q : played)
                swellLandsOnImpact |= q.pad == padIndexOf ("impact") && std::abs (q.seconds - (p.seconds + p.heldSeconds)) < 1e-9;
        heldShime |= p.pad == padIndexOf ("shime") && p.heldSeconds >= 1.0;
        longNagadoRoll |= p.pad == padIndexOf ("nagado") && p.heldSeconds >= 4.0; // two bars: a Build roll's full rise
        velocities[p.pad].insert (p.velocity);
        // Semitone 0 is left out, so the eight values asked for below are all shifted notes.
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

// The demo is what a user hears first: under every factory preset its pads and reverb add up
// below full scale before the output stage, and the output stays 1 dB below full scale
// between samples too, so the soft clip never bends it.
class DemoHeadroom : public ::testing::TestWithParam<std::string>
{
public:
    static std::vector<std::string> factoryPresets()
    {
        std::vector<std::string> names;
        for (const auto& preset : kitDefinition().factoryPresets)
            names.push_back (std::string ("Factory/") + preset.name);
        return names;
    }
};

TEST_P (DemoHeadroom, StemsSumBelowFullScaleAndTheOutputBelowMinusOneDecibelTruePeak)
{
    const juce::String preset (GetParam());
    const auto performance = eventsFromMidiFile (demoGrooveMidiFile());
    OfflineRenderSettings settings; // 48 kHz, 512-sample blocks, the processor's tail

    KitProcessor processor;
    // An empty text means the preset was selected; going on after an error would measure the wrong
    // sound under this preset's name.
    ASSERT_EQ (selectPreset (processor, preset), "");
    const auto mix = OfflineHost (processor, settings).render (performance, OfflineHost::Outputs::mainOnly);
    EXPECT_LT (decibels (truePeak (mix)), -1.0f) << preset;

    juce::AudioBuffer<float> sum (2, mix.getNumSamples());
    // A new AudioBuffer holds undefined samples, and addFrom adds to what is there.
    sum.clear();
    for (const auto& stem : renderStems (processor, settings, performance))
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, stem.audio, ch, 0, std::min (stem.audio.getNumSamples(), sum.getNumSamples()));
    // 0 dB is a magnitude of 1.0, taken over both channels; unlike the mix, the sum is measured at
    // the samples only.
    EXPECT_LT (decibels (sum.getMagnitude (0, sum.getNumSamples())), 0.0f) << preset;
}

// The list is read from the kit, so a preset added there gets its own test with no change here.
INSTANTIATE_TEST_SUITE_P (FactoryPresets, DemoHeadroom, ::testing::ValuesIn (DemoHeadroom::factoryPresets()));
