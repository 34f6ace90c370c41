// Our reverb against juce::Reverb itself: the same samples, bit for bit, through settings that
// move while it plays, a freeze, a reset and a change of sample rate, on either instruction set.
#include "engine/reverb/StereoReverb.h"
#include "engine/simd/EngineKernels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // Wet, dry and width are all partial, so the dry path, each channel's own wet signal and the
    // wet signal crossed over from the other channel all reach the output.
    juce::Reverb::Parameters settings (float room, float damping, float freeze = 0.0f)
    {
        juce::Reverb::Parameters p;
        p.roomSize = room;
        p.damping = damping;
        p.wetLevel = 0.33f;
        p.dryLevel = 0.1f;
        p.width = 0.8f;
        p.freezeMode = freeze;
        return p;
    }

    /** Runs both reverbs over the same noise bursts in blocks of varying length. */
    int firstDifference (juce::Reverb& theirs, StereoReverb& ours, juce::Random& random, int n)
    {
        std::vector<float> l1 ((size_t) n), r1 ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            // Noise for 3000 frames, then 6000 of silence: frames 0 to 2999 sound, 3000 to 8999
            // are silent, 9000 starts again. The gaps leave the tails to be compared alone.
            const bool burst = (i / 3000) % 3 == 0;
            l1[(size_t) i] = burst ? random.nextFloat() - 0.5f : 0.0f;
            r1[(size_t) i] = burst ? random.nextFloat() - 0.5f : 0.0f;
        }
        // Both reverbs work in place, so the copies must be taken before either runs.
        auto l2 = l1, r2 = r1;
        // Block lengths run 1, 38, 75 and so on in steps of 37 up to 704, then wrap to 41 (704 %
        // 700 + 37).
        for (int pos = 0, block = 1; pos < n; pos += block, block = block % 700 + 37)
        {
            const int count = std::min (block, n - pos);
            theirs.processStereo (l1.data() + pos, r1.data() + pos, count);
            ours.processStereo (l2.data() + pos, r2.data() + pos, count);
        }
        // Comparing bytes tells 0.0 from -0.0, which == would take as equal.
        for (int i = 0; i < n; ++i)
            if (std::memcmp (&l1[(size_t) i], &l2[(size_t) i], sizeof (float)) != 0
                || std::memcmp (&r1[(size_t) i], &r2[(size_t) i], sizeof (float)) != 0)
                return i;
        return -1;
    }
}

TEST (StereoReverb, GivesJuceReverbsSamplesBitForBit)
{
    juce::Random random (5);
    for (const auto set : { InstructionSet::sse2, InstructionSet::avx2 })
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto& kernels = engineKernels::forSet (set);
        SCOPED_TRACE (kernels.name);
        juce::Reverb theirs;
        StereoReverb ours;
        ours.useKernels (kernels.reverb);
        theirs.setParameters (settings (0.8f, 0.45f));
        ours.setParameters (settings (0.8f, 0.45f));
        theirs.setSampleRate (rate);
        ours.setSampleRate (rate);
        EXPECT_EQ (firstDifference (theirs, ours, random, 40000), -1) << rate;

        theirs.setParameters (settings (0.3f, 0.9f)); // both ramp to the new settings
        ours.setParameters (settings (0.3f, 0.9f));
        EXPECT_EQ (firstDifference (theirs, ours, random, 20000), -1) << rate;

        theirs.setParameters (settings (0.3f, 0.9f, 1.0f));
        ours.setParameters (settings (0.3f, 0.9f, 1.0f));
        EXPECT_EQ (firstDifference (theirs, ours, random, 20000), -1) << rate << " frozen";

        // The freeze leaves sound circulating, so a remnant that only one reverb cleared would
        // show up in the next run.
        theirs.reset();
        ours.reset();
        theirs.setParameters (settings (0.6f, 0.2f));
        ours.setParameters (settings (0.6f, 0.2f));
        EXPECT_EQ (firstDifference (theirs, ours, random, 20000), -1) << rate << " after a reset";
    }
}
