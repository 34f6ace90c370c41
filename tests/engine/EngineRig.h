#pragma once

#include "engine/render/HitRenderer.h"
#include "engine/OdachronEngine.h"
#include "kit/PadTable.h"
#include "support/PlainParameterValues.h"

#include <gtest/gtest.h>

#include <array>

/** Index of the pad with this id in the pad table. */
inline int padIndex (const char* id)
{
    const int index = padIndexOf (id);
    if (index < 0)
        ADD_FAILURE() << "no pad " << id;
    return juce::jmax (0, index);
}

/** Sets a parameter in its own units, the way a host does; a missing ID fails the test. */
inline void setParameter (PlainParameterValues& values, const juce::String& id, float value)
{
    ASSERT_TRUE (values.setPlain (id, value)) << id;
}

/** The kernels of both instruction sets, SSE2's first (AVX2's are SSE2's where the processor
    lacks AVX2). */
inline std::array<const EngineKernels*, 2> kernelSets()
{
    return { &engineKernels::forSet (InstructionSet::sse2), &engineKernels::forSet (InstructionSet::avx2) };
}

/** One hit rendered offline as the processor renders it: a fresh engine with the offline seed. */
inline juce::AudioBuffer<float> renderHit (const PlainParameterValues& values, int pad, bool withReverb,
                                           double sampleRate, double maxSeconds)
{
    OdachronEngine engine (kOfflineSeed); // what the kit's engine factory makes
    return renderSingleHit (engine, values, pad, withReverb, sampleRate, maxSeconds);
}

/** What a render produced: each pad on its own stereo pair, the reverb return on another. */
struct Capture
{
    explicit Capture (int n) : pads (2 * kEnginePads, n), reverb (2, n)
    {
        pads.clear();
        reverb.clear();
    }

    const float* left (int pad) const { return pads.getReadPointer (2 * pad); }
    const float* right (int pad) const { return pads.getReadPointer (2 * pad + 1); }

    juce::AudioBuffer<float> pads;
    juce::AudioBuffer<float> reverb;
};

/** Renders n samples of engine in blocks of blockSize. */
inline Capture renderEngine (KitEngine& engine, int n, int blockSize = 512)
{
    Capture capture (n);
    for (int pos = 0; pos < n; pos += blockSize)
    {
        EngineOutputs outputs;
        for (int pad = 0; pad < kEnginePads; ++pad)
        {
            outputs.left[pad] = capture.pads.getWritePointer (2 * pad, pos);
            outputs.right[pad] = capture.pads.getWritePointer (2 * pad + 1, pos);
        }
        outputs.reverbLeft = capture.reverb.getWritePointer (0, pos);
        outputs.reverbRight = capture.reverb.getWritePointer (1, pos);
        engine.render (outputs, std::min (blockSize, n - pos));
    }
    return capture;
}

/** Every parameter of the kit, held as the plug-in's parameter tree holds it, driving an engine. */
struct EngineRig
{
    explicit EngineRig (double sampleRate = 48000.0, juce::int64 seed = 1) : engine (seed)
    {
        engine.updateParameters (values);
        engine.prepare (sampleRate);
    }

    void set (const juce::String& id, float value) { setParameter (values, id, value); }
    void apply() { engine.updateParameters (values); }

    /** Renders n samples in blocks of blockSize. */
    Capture render (int n, int blockSize = 512) { return renderEngine (engine, n, blockSize); }

    /** The pad's active voices in pool order; every active voice for pad -1. */
    std::vector<const Voice*> voicesOf (int pad) const
    {
        std::vector<const Voice*> result;
        for (int i = 0; i < OdachronEngine::numVoices; ++i)
            if (engine.voice (i).active && (pad < 0 || engine.voice (i).pad == pad))
                result.push_back (&engine.voice (i));
        return result;
    }

    int activeVoicesOf (int pad) const { return (int) voicesOf (pad).size(); }

    PlainParameterValues values;
    OdachronEngine engine;
};
