// The engine's one choice of kernels: each instance renders its voices, its pad chains' drive
// and its reverb with the table it was given, whatever another instance in the same process
// uses, and the tables of the instruction sets hold that set's kernels.
#include "EngineRig.h"
#include "engine/models/reference/ReferenceModels.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace odachron
{

namespace
{
    /** Calls into a table that forwards to SSE2's kernels and counts each kind of call. */
    struct CallCounts
    {
        std::atomic<int> voices { 0 }, saturate { 0 }, combs { 0 }, allPass { 0 }, mix { 0 };
    };

    CallCounts counts;

    const EngineKernels& countingKernels()
    {
        static const EngineKernels counting {
            "counting",
            [] (Voice* const* voices, float* const* left, float* const* right, int count, int n, float sampleRate,
                int64_t& seed, VoiceKernelScratch& scratch) noexcept
            {
                ++counts.voices;
                engineKernels::forSet (InstructionSet::sse2).renderVoices (voices, left, right, count, n, sampleRate, seed, scratch);
            },
            [] (float* x, int n, float gain) noexcept
            {
                ++counts.saturate;
                engineKernels::forSet (InstructionSet::sse2).saturate (x, n, gain);
            },
            { [] (const CombStretch& stretch, int from) noexcept
              {
                  ++counts.combs;
                  return engineKernels::forSet (InstructionSet::sse2).reverb.combs (stretch, from);
              },
              [] (float* line, float* sum, int n) noexcept
              {
                  ++counts.allPass;
                  engineKernels::forSet (InstructionSet::sse2).reverb.allPass (line, sum, n);
              },
              [] (const float* outLeft, const float* outRight, const float* wet1, const float* wet2, const float* dry,
                  float* left, float* right, int n) noexcept
              {
                  ++counts.mix;
                  engineKernels::forSet (InstructionSet::sse2).reverb.mix (outLeft, outRight, wet1, wet2, dry, left, right, n);
              },
              nullptr, nullptr } // the staged path, and the return one sample at a time
        };
        return counting;
    }

    /** An O-daiko hit through its drive and into the reverb. */
    Capture playDrivenHit (EngineRig& rig)
    {
        rig.set ("odaikoDrive", 60.0f);
        rig.set ("odaikoSpace", 50.0f);
        rig.apply();
        rig.engine.triggerPad (padIndex ("odaiko"), 0, false, 1.0f, 0.0f);
        return rig.render (4800);
    }
}

TEST (EngineKernels, EachEngineRendersEverythingWithItsOwnChoice)
{
    EngineRig counted, other;
    counted.engine.useKernels (countingKernels());
    EXPECT_EQ (&other.engine.currentKernels(), &engineKernels::forThisProcessor());
    EXPECT_EQ (&counted.engine.sharedReverb.reverb.currentKernels(), &countingKernels().reverb);
    EXPECT_EQ (&other.engine.sharedReverb.reverb.currentKernels(), &engineKernels::forThisProcessor().reverb);

    playDrivenHit (other);
    for (const auto* count : { &counts.voices, &counts.saturate, &counts.combs, &counts.allPass, &counts.mix })
        EXPECT_EQ (count->load(), 0) << "an engine with its own kernels used the counting table";

    const auto rendered = playDrivenHit (counted);
    for (const auto* count : { &counts.voices, &counts.saturate, &counts.combs, &counts.allPass, &counts.mix })
        EXPECT_GT (count->load(), 0) << "a kernel of the engine's table was never called";
    EXPECT_GT (rendered.reverb.getMagnitude (0, 0, rendered.reverb.getNumSamples()), 1.0e-4f);
}

TEST (EngineKernels, EachInstructionSetsTableHoldsItsOwnKernels)
{
    const auto& sse2 = engineKernels::forSet (InstructionSet::sse2);
    const auto& avx2 = engineKernels::forSet (InstructionSet::avx2);
    EXPECT_EQ (sse2.renderVoices, &voiceKernelSse2::renderVoices);
    EXPECT_EQ (sse2.saturate, &voiceKernelSse2::saturate);
    EXPECT_EQ (sse2.reverb.allPass, &reverbSse2::allPass);
    EXPECT_EQ (sse2.reverb.mix, &reverbSse2::mix);
    EXPECT_EQ (sse2.reverb.steadyReturn, &reverbSse2::steadyReturn);
    if (engineKernels::processorFeatures().avx2)
    {
        EXPECT_EQ (avx2.renderVoices, &voiceKernelAvx2::renderVoices);
        EXPECT_EQ (avx2.saturate, &voiceKernelAvx2::saturate);
        EXPECT_EQ (avx2.reverb.allPass, &reverbAvx2::allPass);
        EXPECT_EQ (avx2.reverb.mix, &reverbAvx2::mix);
        EXPECT_EQ (avx2.reverb.steadyReturn, &reverbAvx2::steadyReturn);
        EXPECT_EQ (&engineKernels::forThisProcessor(), &avx2);
    }
    else
    {
        EXPECT_EQ (&avx2, &sse2); // never AVX2 code on a processor without it
        EXPECT_EQ (&engineKernels::forThisProcessor(), &sse2);
    }
    // The reference is the scalar entry: its voices one sample at a time, the rest the baseline's.
    EXPECT_NE (referenceKernels().renderVoices, sse2.renderVoices);
    EXPECT_EQ (referenceKernels().saturate, sse2.saturate);
    EXPECT_EQ (referenceKernels().reverb.combs, sse2.reverb.combs);
}

TEST (EngineKernels, TheSteadyReturnTakesPeaksAsOneSampleAtATimeDoes)
{
    // The reverb clears a wet that is not finite before its return, so this is the kernels'
    // own promise: a sample that is not a number, left or right, between finite ones, counts
    // as it does one sample at a time and never replaces a lane's running peak.
    constexpr int n = 32;
    constexpr float gain = 0.5f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { int at; bool left; };
    for (const Case c : { Case { 0, true }, Case { 0, false }, Case { 5, true }, Case { 9, false }, Case { 17, true } })
    {
        float sendLeft[n], sendRight[n];
        for (int i = 0; i < n; ++i)
        {
            sendLeft[i] = (i == 1 ? -0.9f : 0.01f * (float) i);
            sendRight[i] = (i == 2 ? 0.8f : -0.02f * (float) i);
        }
        (c.left ? sendLeft : sendRight)[c.at] = nan;

        float expectedSend = 0.0f, expectedWet = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            expectedSend = std::max (expectedSend, std::max (std::abs (sendLeft[i]), std::abs (sendRight[i])));
            expectedWet = std::max (expectedWet, std::max (std::abs (sendLeft[i] * gain), std::abs (sendRight[i] * gain)));
        }
        for (const auto set : { InstructionSet::sse2, InstructionSet::avx2 })
        {
            float outLeft[n] {}, outRight[n] {};
            float sendPeak = 0.0f, wetPeak = 0.0f;
            const auto& kernels = engineKernels::forSet (set);
            ASSERT_EQ (kernels.reverb.steadyReturn (sendLeft, sendRight, n, outLeft, outRight, gain, sendPeak, wetPeak), n);
            EXPECT_EQ (sendPeak, expectedSend) << kernels.name << ", at " << c.at << (c.left ? " left" : " right");
            EXPECT_EQ (wetPeak, expectedWet) << kernels.name << ", at " << c.at << (c.left ? " left" : " right");
            EXPECT_EQ (outLeft[3], sendLeft[3] * gain);
        }
    }
}

} // namespace odachron
