// The low-pass in blocks of four against the filter stepped one sample at a time: the same
// outputs and end state but for rounding, for cutoffs from the lowest to the highest the filter
// takes and lengths that end mid-block.
#include "engine/filters/LowPassBlocks.h"
#include "engine/filters/Svf.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <vector>

TEST (LowPassBlocks, GiveTheSteppedFiltersSamplesButForRounding)
{
    juce::Random random (3);
    for (const float sampleRate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (const float cutoff : { 10.0f, 300.0f, 5000.0f, 16245.0f, 0.45f * sampleRate })
            for (const int n : { 3, 4, 257, 4000 })
            {
                SvfState stepped;
                setFilter (stepped, cutoff, 1.4144272f, sampleRate);
                stepped.ic1 = 0.3f; // a state left by an earlier block
                stepped.ic2 = -0.2f;
                SvfState blocked = stepped;

                std::vector<float> expected ((size_t) n), samples ((size_t) n);
                for (int i = 0; i < n; ++i)
                    samples[(size_t) i] = i < n / 2 ? random.nextFloat() * 2.0f - 1.0f : (i % 500 < 250 ? 0.8f : 0.0f);
                for (int i = 0; i < n; ++i)
                    expected[(size_t) i] = filterTick (stepped, samples[(size_t) i]).lowPass;

                const LowPassBlocks blocks (blocked);
                const int done = blocks.run (blocked.ic1, blocked.ic2, samples.data(), n);
                EXPECT_EQ (done, n / LowPassBlocks::width * LowPassBlocks::width);
                for (int i = done; i < n; ++i)
                    samples[(size_t) i] = filterTick (blocked, samples[(size_t) i]).lowPass;

                float worst = 0.0f;
                for (int i = 0; i < n; ++i)
                    worst = std::max (worst, std::abs (samples[(size_t) i] - expected[(size_t) i]));
                const auto where = testing::Message() << cutoff << " Hz at " << sampleRate << ", " << n << " samples";
                EXPECT_LE (worst, 1.0e-5f) << where;
                EXPECT_NEAR (blocked.ic1, stepped.ic1, 1.0e-5f) << where;
                EXPECT_NEAR (blocked.ic2, stepped.ic2, 1.0e-5f) << where;
            }
}
