// Real-time factor of the live engine at 48 kHz with a given number of busy voices, and the
// time of one offline hit rendering per pad.
#include "engine/OdachronEngine.h"
#include "kit/KitDefinition.h"
#include "plugin/KitProcessor.h"
#include "plugin/PlainValue.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    /** Ensemble hits topped up each block so that `voices` voices stay busy (six players per hit
        for a full pool, single players below that); 0 voices measures an idle instance. */
    void engineRealTimeFactor (benchmark::State& state)
    {
        const int voices = (int) state.range (0);
        const int players = voices >= OdachronEngine::numVoices ? 6 : 1;
        const int pad = padIndexOf ("ensemble");

        KitProcessor processor;
        setPlainValue (processor.valueTreeState, "ensemblePlayers", (float) players);
        OdachronEngine engine (1);
        engine.updateParameters (processor.valueTreeState);
        engine.prepare (sampleRate);

        juce::AudioBuffer<float> buffer (4, blockSize);
        auto outputs = outputsInto (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                    buffer.getWritePointer (2), buffer.getWritePointer (3));

        int64_t samples = 0;
        for (auto _ : state)
        {
            engine.updateParameters (processor.valueTreeState);
            while (engine.activeVoiceCount() + players <= voices)
                engine.triggerPad (pad, 0, true, 0.9f, 0.0f);
            if (voices >= OdachronEngine::numVoices && samples % (blockSize * 16) == 0)
                engine.triggerPad (pad, 0, true, 0.9f, 0.0f); // re-hit: the pool steals and stays full
            buffer.clear();
            engine.render (outputs, blockSize);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            samples += blockSize;
        }
        state.counters["voices"] = (double) engine.activeVoiceCount();
        state.counters["realTimeFactor"] = benchmark::Counter ((double) samples / sampleRate, benchmark::Counter::kIsRate);
    }

    void renderHitPerPad (benchmark::State& state)
    {
        const int pad = (int) state.range (0);
        KitProcessor processor;
        int frames = 0;
        for (auto _ : state)
        {
            const auto buffer = processor.renderHit (pad, true, 44100.0, 12.0);
            frames = buffer.getNumSamples();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        state.SetLabel (processor.kit.pads[(size_t) pad].name.toStdString());
        state.counters["seconds"] = frames / 44100.0;
    }
}

BENCHMARK (engineRealTimeFactor)->Arg (0)->Arg (1)->Arg (8)->Arg (64)->Unit (benchmark::kMillisecond);
BENCHMARK (renderHitPerPad)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
