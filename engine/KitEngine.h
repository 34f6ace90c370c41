#pragma once

#include "engine/EngineOutputs.h"
#include "engine/parameters/MasterValues.h"
#include "engine/parameters/ParameterValues.h"
#include "engine/reverb/SharedReverb.h"
#include "engine/simd/EngineKernels.h"

namespace juce { class AudioProcessorValueTreeState; }

/** The synthesis engine the processor drives. All calls to one instance come from one thread. */
class KitEngine
{
public:
    KitEngine() noexcept { useKernels (engineKernels::forThisProcessor()); }
    virtual ~KitEngine() = default;

    virtual void prepare (double sampleRate) = 0;
    virtual void reset() = 0;
    /** Takes a snapshot of every parameter. The first call looks the values up by ID, which
        allocates; later calls only read them. */
    virtual void updateParameters (const ParameterValues& values) = 0;
    /** The same from the plug-in's parameter tree: the one place where the engine meets the
        tree, defined in the plug-in layer (plugin/TreeParameterValues.cpp). */
    void updateParameters (juce::AudioProcessorValueTreeState& state);
    virtual void triggerPad (int pad, int variant, bool living, float velocity, float semitones) = 0;
    virtual void releasePad (int pad) = 0;
    virtual void stopRoll (int pad) { juce::ignoreUnused (pad); }
    virtual void setTempo (double bpm) { juce::ignoreUnused (bpm); }
    virtual void render (EngineOutputs& outputs, int numSamples) = 0;
    virtual bool isActive() = 0;

    /** The master values of the last snapshot, as the engine reads them; the output stage
        takes its level from here. */
    const MasterValues& masterValues() const noexcept { return master; }

    /** Renders with these kernels from now on, the reverb's included: the one choice of an
        instance's instruction set. An engine starts with the widest set the processor runs;
        tests and benchmarks choose another to compare them. */
    void useKernels (const EngineKernels& chosen) noexcept
    {
        kernels = &chosen;
        sharedReverb.reverb.useKernels (chosen.reverb);
    }
    const EngineKernels& currentKernels() const noexcept { return *kernels; }

    SharedReverb sharedReverb;

protected:
    MasterValues master;
    const EngineKernels* kernels = nullptr;
};
