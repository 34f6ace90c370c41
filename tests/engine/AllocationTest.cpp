/*
 * Checks that the engine's playing calls make no heap allocation on the calling thread. A first
 * test shows that the counter reports a known allocation, so that a zero means something. The
 * second drives a prepared rig through changing tempo, strikes, roll stops and mutes.
 */
#include "support/AllocationCounter.h"
#include "EngineRig.h"

namespace odachron
{

TEST (Allocation, TheCounterSeesAllocations)
{
    AllocationCounter counter;
    auto block = std::make_unique<std::array<float, 16>>();
    EXPECT_EQ (counter.count(), 1u);
}

TEST (Allocation, TheAudioThreadCallsAllocateNothing)
{
    EngineRig rig;
    rig.set ("ensemblePlayers", 6);
    rig.set ("odaikoRoll", 4);
    rig.set ("kachiRoll", 3);
    rig.set ("nagadoCrush", 60);
    rig.set ("nagadoCrushFade", 300);
    rig.set ("reverbGate", 120);
    rig.apply();

    constexpr int block = 480;
    juce::AudioBuffer<float> buffer (4, block);
    auto outputs = outputsInto (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                buffer.getWritePointer (2), buffer.getWritePointer (3));

    // Starts counting only here, since building the rig and the buffer may allocate.
    AllocationCounter counter;
    for (int b = 0; b < 400; ++b)
    {
        rig.engine.updateParameters (rig.values);
        rig.engine.setTempo (90.0 + b);
        const int pad = b % enginePadCount;
        if (b % 3 == 0)
            rig.engine.triggerPad (pad, 1, true, 0.8f, (float) (b % 24) - 12.0f);
        if (b % 17 == 0)
            rig.engine.stopRoll (pad);
        if (b % 29 == 0)
            rig.engine.releasePad ((pad + 3) % enginePadCount);
        buffer.clear();
        rig.engine.render (outputs, 100);
        rig.engine.render (outputs, block - 100);
    }
    EXPECT_EQ (counter.count(), 0u);
    // Without enough sounding voices, the zero above would say little about a busy engine.
    EXPECT_GT (rig.engine.activeVoiceCount(), 8);
}

} // namespace odachron
