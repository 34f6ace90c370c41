// The block kernels against the one-sample-at-a-time reference rendering: every pad and model,
// one and six players, Living off and on, four sample rates, rolls and mutes, on both
// instruction sets. Same random draws, same voice lifetimes, the same audio within 1e-5, and
// no subnormal sample.
#include "EngineRig.h"
#include "engine/models/reference/ReferenceModels.h"
#include "kit/PadTable.h"

#include <algorithm>

namespace
{
    // What two renderings are compared by. The per-block vectors have one entry for each render
    // call, so they match only between runs with the same block size.
    struct Trace
    {
        std::vector<juce::int64> seeds;   // the random generator after each block
        std::vector<int> activeVoices;    // after each block
        juce::AudioBuffer<float> audio;   // every pad's pair, then the reverb's
    };

    /** A hit (with its roll, if any), a second transposed hit, then either a mute or the ring-out,
        in host blocks of block samples. */
    Trace play (const PlainParameterValues& values, double sampleRate, int pad, bool living, bool mute, bool withReverb,
                const EngineKernels& kernels, int block = 480)
    {
        // Each run gets a fresh engine with the same seed, so two runs with different kernels
        // start from the same random state and can be compared draw by draw.
        OdachronEngine engine (77);
        engine.useKernels (kernels);
        engine.updateParameters (values);
        engine.sharedReverb.reverbEnabled = withReverb;
        engine.prepare (sampleRate);

        // The muted run stops after half a second, 0.15 s past the mute: 24000 samples at 48 kHz.
        // The others ring for four seconds, 192000 samples.
        const int total = (int) (sampleRate * (mute ? 0.5 : 4.0));
        Trace trace;
        trace.audio.setSize (2 * kEnginePads + 2, total);
        // setSize does not zero new samples by default, so the clear gives the rendering a known
        // start.
        trace.audio.clear();
        engine.triggerPad (pad, 0, living, 0.9f, 0.0f);
        for (int pos = 0; pos < total; pos += block)
        {
            const double seconds = pos / sampleRate;
            // The window is one block wide and picks the first block that starts at or after 0.25
            // s. At 44100 Hz with blocks of 480 this is position 11040, as 0.25 s falls at 11025.
            if (seconds >= 0.25 && seconds < 0.25 + block / sampleRate)
            {
                // This ends the roll held since the first hit. The second stopRoll follows the new
                // trigger at once, so the transposed hit doesn't go on rolling.
                engine.stopRoll (pad);
                engine.triggerPad (pad, 0, living, 0.6f, 5.0f);
                engine.stopRoll (pad);
            }
            if (mute && seconds >= 0.35 && seconds < 0.35 + block / sampleRate)
                engine.releasePad (pad);

            // The last block may be shorter: four seconds at 44100 Hz are 176400 samples, which
            // leaves 240 after 367 blocks of 480.
            const int n = std::min (block, total - pos);
            EngineOutputs outputs;
            for (int p = 0; p < kEnginePads; ++p)
            {
                outputs.left[p] = trace.audio.getWritePointer (2 * p, pos);
                outputs.right[p] = trace.audio.getWritePointer (2 * p + 1, pos);
            }
            outputs.reverbLeft = trace.audio.getWritePointer (2 * kEnginePads, pos);
            outputs.reverbRight = trace.audio.getWritePointer (2 * kEnginePads + 1, pos);
            engine.render (outputs, n);
            // Reading the generator after every block shows an extra, missing or reordered draw
            // even where it hardly changes the audio.
            trace.seeds.push_back (engine.randomSource().getSeed());
            trace.activeVoices.push_back (engine.activeVoiceCount());
        }
        return trace;
    }

    // Counts the nonzero samples too small for a normal float, below about 1.2e-38. Zero itself is
    // not counted.
    int subnormalSamples (const juce::AudioBuffer<float>& audio)
    {
        int count = 0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                count += std::fpclassify (audio.getSample (ch, i)) == FP_SUBNORMAL ? 1 : 0;
        return count;
    }

    // The loops take their limits from a, so b needs at least as many channels and samples. Both
    // come from runs of equal length here.
    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return worst;
    }

    struct Case
    {
        int pad;
        double sampleRate;
        int players;
        bool living;
        bool mute;
    };

    // A pad with a players parameter gives 16 cases (four rates, two player counts, Living off and
    // on), any other pad 8.
    std::vector<Case> allCases()
    {
        std::vector<Case> cases;
        const auto& pads = padTable();
        for (int pad = 0; pad < (int) pads.size(); ++pad)
            for (const double sr : { 44100.0, 48000.0, 96000.0, 192000.0 })
                for (const int players : { 1, 6 })
                    for (const bool living : { false, true })
                    {
                        // Without a players parameter, the six-player case would only repeat the
                        // one-player case.
                        if (players > 1 && ! padHasKind (pads[(size_t) pad], Kind::players))
                            continue;
                        // Only the one-player cases with Living on are muted; the other cases
                        // cover the ring-out.
                        cases.push_back ({ pad, sr, players, living, living && players == 1 });
                    }
        return cases;
    }

    std::string describe (const Case& c)
    {
        return std::string (padTable()[(size_t) c.pad].id) + " at " + std::to_string ((int) c.sampleRate) + " Hz, "
               + std::to_string (c.players) + " players, Living " + (c.living ? "on" : "off")
               + (c.mute ? ", muted" : "");
    }
}

TEST (FastPath, MatchesTheReferenceForEveryPadRateAndSetting)
{
    // The values outlive each case, so a case must write its own pad's settings even when they are
    // the low ones. After six players at 44100 Hz, the first case at 48000 Hz has to put the count
    // back to 1.
    PlainParameterValues values;
    const auto& pads = padTable();
    for (const auto& c : allCases())
    {
        const auto& pad = pads[(size_t) c.pad];
        const juce::String id (pad.id);
        if (padHasKind (pad, Kind::players))
            setParameter (values, id + "Players", (float) c.players);
        if (padHasKind (pad, Kind::roll))
            setParameter (values, id + "Roll", c.living ? 4.0f : 0.0f); // a build roll when Living is on

        // One reference serves both instruction sets. The reverb is off, so a difference comes
        // from the pads' own signals and isn't spread by the echoes.
        const auto reference = play (values, c.sampleRate, c.pad, c.living, c.mute, false, referenceKernels());
        for (const auto* kernels : kernelSets())
        {
            const auto fast = play (values, c.sampleRate, c.pad, c.living, c.mute, false, *kernels);
            const std::string name = describe (c) + ", " + kernels->name;
            EXPECT_EQ (fast.seeds, reference.seeds) << name;
            EXPECT_EQ (fast.activeVoices, reference.activeVoices) << name;
            EXPECT_LE (largestDifference (fast.audio, reference.audio), 1.0e-5f) << name;
            EXPECT_EQ (subnormalSamples (fast.audio), 0) << name;
        }
        // Two silent renderings would agree perfectly, so the reference must be audible on the
        // struck pad's left channel.
        EXPECT_GT (reference.audio.getMagnitude (2 * c.pad, 0, reference.audio.getNumSamples()), 5.0e-5f) << describe (c);
    }
}

TEST (FastPath, MatchesTheReferenceInTheSmallBlocksOfLivePlaying)
{
    // The kernels carry their phasors from one chunk to the next: blocks of odd and even sizes,
    // down to one sample, with the players' start delays and glides falling anywhere in them.
    PlainParameterValues values;
    // Only these four pads get six players; impact and swell play with what the values start with.
    for (const char* id : { "odaiko", "shime", "ensemble", "kachi" })
        setParameter (values, juce::String (id) + "Players", 6);
    for (const char* id : { "odaiko", "shime", "ensemble", "kachi", "impact", "swell" })
        for (const int block : { 1, 16, 37, 64 })
        {
            const int pad = padIndex (id);
            // The reference needs the same block size as the fast run. It sets the length of the
            // per-block vectors and also the position of the second hit: sample 12000 with blocks
            // of 16, but 12025 with blocks of 37.
            const auto reference = play (values, 48000.0, pad, true, false, false, referenceKernels(),
                                         block);
            for (const auto* kernels : kernelSets())
            {
                const auto fast = play (values, 48000.0, pad, true, false, false, *kernels, block);
                const std::string name = std::string (id) + ", blocks of " + std::to_string (block)
                                         + ", " + kernels->name;
                EXPECT_EQ (fast.seeds, reference.seeds) << name;
                EXPECT_EQ (fast.activeVoices, reference.activeVoices) << name;
                EXPECT_LE (largestDifference (fast.audio, reference.audio), 1.0e-5f) << name;
            }
        }
}

TEST (FastPath, MatchesTheReferenceThroughTheReverbOnEveryInstructionSet)
{
    PlainParameterValues values;
    setParameter (values, "ensemblePlayers", 6);
    const int pad = padIndex ("ensemble");
    // The reference shares its combs with the SSE2 table, so the SSE2 pass mainly tests voices
    // feeding the reverb. Where the processor has AVX2, that pass also compares a different
    // all-pass and mix.
    const auto reference = play (values, 48000.0, pad, true, false, true, referenceKernels());
    for (const auto* kernels : kernelSets())
    {
        const auto fast = play (values, 48000.0, pad, true, false, true, *kernels);
        EXPECT_EQ (fast.seeds, reference.seeds) << kernels->name;
        EXPECT_LE (largestDifference (fast.audio, reference.audio), 1.0e-5f) << kernels->name;
    }
}

TEST (FastPath, LongSwellRisesStayOnTheReference)
{
    // Four bars at 60 bpm and 96 kHz: 1.5 million steps of the rise's phase, where a pitch a
    // hair off on average would drift; both directions, the steepest and the gentlest curve.
    const int pad = padIndex ("swell");
    for (const bool reverse : { false, true })
        for (const float rise : { 0.0f, 100.0f })
        {
            PlainParameterValues values;
            setParameter (values, "swellLength", 4.0f);
            setParameter (values, "swellReverse", reverse ? 1.0f : 0.0f);
            setParameter (values, "swellRise", rise);
            // Not play(), which strikes a second time after 0.25 s and ends after four seconds:
            // here one hit must run undisturbed through its whole rise.
            const auto render = [&] (const EngineKernels& kernels)
            {
                OdachronEngine engine (77);
                engine.useKernels (kernels);
                engine.updateParameters (values);
                engine.sharedReverb.reverbEnabled = false;
                engine.prepare (96000.0);
                engine.setTempo (60.0);
                engine.triggerPad (pad, 0, false, 1.0f, 0.0f);
                // Four bars of four beats at 60 bpm last 16 s, so 17 s hold the whole swell and a
                // second beyond it.
                return renderEngine (engine, (int) (96000.0 * 17.0), 1024);
            };
            const auto reference = render (referenceKernels());
            for (const auto* kernels : kernelSets())
                EXPECT_LE (largestDifference (render (*kernels).pads, reference.pads), 1.0e-5f)
                    << (reverse ? "reversed, " : "rising, ") << "Rise " << rise << ", " << kernels->name;
            // Proves that the swell sounds far from its loudest-looking shortcut, a short render:
            // the 1000 samples checked start at 96000 when reversed and at 1440000 otherwise.
            const int stillRising = (reverse ? 1 : 15) * 96000; // a second in, or before the end
            EXPECT_GT (reference.pads.getMagnitude (2 * pad, stillRising, 1000), 1.0e-4f) << reverse << " " << rise;
        }
}


TEST (FastPath, MatchesTheReferenceAcrossEachPadsSoundSettings)
{
    // Every sound parameter of a pad low, in the middle and high together: long and short
    // decays, deep glides, bright and dull noise.
    const auto& table = padTable();
    for (int pad = 0; pad < (int) table.size(); ++pad)
    {
        const auto& definition = table[(size_t) pad];
        for (const float position : { 0.1f, 0.5f, 0.9f })
        {
            // Fresh values for each position keep one pad's settings from reaching the next run.
            PlainParameterValues values;
            for (const auto& spec : definition.params)
            {
                const juce::String kind (kindNames[(size_t) spec.kind]);
                // Rolls and player counts have their own cases above, and a fraction of a choice's
                // range need not be one of its choices.
                if (spec.kind == Kind::roll || spec.kind == Kind::players || spec.type == ParamType::choice)
                    continue;
                // The ID is the pad's id and the kind with a capital first letter, so "kachi" and
                // "decay" give "kachiDecay". The value is a linear share of the range: from 0 to
                // 100, the three positions give 10, 50 and 90.
                setParameter (values, juce::String (definition.id) + kind.substring (0, 1).toUpperCase() + kind.substring (1),
                              spec.min + position * (spec.max - spec.min));
            }
            const auto reference = play (values, 48000.0, pad, false, false, false, referenceKernels());
            for (const auto* kernels : kernelSets())
            {
                const auto fast = play (values, 48000.0, pad, false, false, false, *kernels);
                const std::string name = std::string (definition.id) + " at " + std::to_string (position) + ", " + kernels->name;
                // Equal seeds and voice counts show that both renderings made the same decisions,
                // so the audio tolerance only has to cover rounding in the arithmetic.
                EXPECT_EQ (fast.seeds, reference.seeds) << name;
                EXPECT_EQ (fast.activeVoices, reference.activeVoices) << name;
                EXPECT_LE (largestDifference (fast.audio, reference.audio), 1.0e-5f) << name;
            }
        }
    }
}
