/*
 * Renders voices one sample at a time and adds them into their pads' buffers. The kernel entry
 * walks the voices in order, renderVoiceReference applies delay, gain, release and pan, and
 * renderModelSample picks the model's own step. One random generator, restored from the caller's
 * seed and saved back, runs through all the active voices, so their order affects the noise.
 */
#include "engine/models/reference/ReferenceModels.h"
#include "engine/models/ModelMath.h"

namespace
{
    ModelSample renderModelSample (Voice& v, int32_t n, float sampleRate, juce::Random& random) noexcept
    {
        switch (v.model)
        {
            case SynthModel::membrane:
            case SynthModel::woodClick: return renderStruckSample (v, n, random);
            case SynthModel::impact:    return renderImpactSample (v, n, random);
            case SynthModel::swell:     return renderSwellSample (v, n, sampleRate, random);
        }
        // A model value outside the enumeration gives one silent sample and ends the voice.
        return { 0.0f, 0.0f, true };
    }
}

void renderVoiceReference (Voice& v, float* left, float* right, int n, float sampleRate, juce::Random& random) noexcept
{
    for (int i = 0; i < n && v.active; ++i)
    {
        // The age stands still during the delay, so the model starts at position 0: with a delay
        // of 3, that lands on index 3 of the buffer.
        if (v.delaySamples > 0)
        {
            --v.delaySamples;
            continue;
        }

        const int32_t position = v.age++;
        const ModelSample y = renderModelSample (v, position, sampleRate, random);
        const float amp = v.gain * v.releaseEnvelope;
        v.releaseEnvelope *= v.releaseCoef;
        left[i] += y.left * amp * v.panLeft;
        right[i] += y.right * amp * v.panRight;
        // Checked after the addition, so the final sample is still heard.
        if (y.ended || modelMath::isSilent (v.releaseEnvelope))
            v.active = false;
    }
}

namespace
{
    void renderVoicesReference (Voice* const* voices, float* const* left, float* const* right, int count, int n,
                                float sampleRate, int64_t& seed, VoiceKernelScratch&) noexcept
    {
        juce::Random random (seed);
        for (int k = 0; k < count; ++k)
            if (voices[k]->active)
                renderVoiceReference (*voices[k], left[k], right[k], n, sampleRate, random);
        seed = random.getSeed();
    }
}

const EngineKernels& referenceKernels() noexcept
{
    static const EngineKernels reference = [] {
        // Works on a copy, so the SSE2 table keeps its own voice kernel.
        EngineKernels kernels = engineKernels::forSet (InstructionSet::sse2);
        kernels.name = "reference";
        kernels.renderVoices = &renderVoicesReference;
        return kernels;
    }();
    return reference;
}
