// Real-time factor of the live engine at 48 kHz with a given number of busy voices, rendered by
// the one-sample reference and by the block kernels (SSE2 and, where the processor has it,
// AVX2) on the same load in the same run; the time of one offline hit per pad (the editor's
// preview pair is in EditorPreviewBenchmarks.cpp). A summary with the ratios follows Google
// Benchmark's own table.
#include "engine/OdachronEngine.h"
#include "engine/reference/ReferenceModels.h"
#include "kit/KitDefinition.h"
#include "plugin/KitProcessor.h"
#include "plugin/PlainValue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int rehitInterval = 2048;

    enum Path : int
    {
        reference = 0,
        sse2 = 1,
        avx2 = 2
    };

    const char* pathName (int path)
    {
        return path == reference ? "reference" : path == sse2 ? "SSE2" : "AVX2";
    }

    /** Real-time factors of the last run of each (voices, path). */
    std::map<std::pair<int, int>, double>& measuredFactors()
    {
        static std::map<std::pair<int, int>, double> factors;
        return factors;
    }

    /** Ensemble hits topped up each block so that `voices` voices stay busy (six players per hit
        for a full pool, re-hit every 2048 samples so the pool steals and stays full; single
        players below that); 0 voices measures an idle instance. */
    void engineRealTimeFactor (benchmark::State& state)
    {
        const int voices = (int) state.range (0);
        const int path = (int) state.range (1);
        if (path == avx2 && ! voiceKernels::cpuHasAvx2())
        {
            state.SkipWithError ("no AVX2 on this processor");
            return;
        }
        const int players = voices >= OdachronEngine::numVoices ? 6 : 1;
        const int pad = padIndexOf ("ensemble");

        KitProcessor processor;
        setPlainValue (processor.valueTreeState, "ensemblePlayers", (float) players);
        OdachronEngine engine (1);
        if (path == reference)
            engine.useReferenceRenderer (&renderVoiceReference);
        else
            engine.useVoiceKernels (path == avx2 ? VoiceKernelSet::avx2 : VoiceKernelSet::sse2);
        engine.updateParameters (processor.valueTreeState);
        engine.prepare (sampleRate);

        juce::AudioBuffer<float> buffer (4, blockSize);
        auto outputs = outputsInto (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                    buffer.getWritePointer (2), buffer.getWritePointer (3));

        int64_t samples = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            engine.updateParameters (processor.valueTreeState);
            while (engine.activeVoiceCount() + players <= voices)
                engine.triggerPad (pad, 0, true, 0.9f, 0.0f);
            if (voices >= OdachronEngine::numVoices && samples % rehitInterval == 0)
                engine.triggerPad (pad, 0, true, 0.9f, 0.0f);
            buffer.clear();
            engine.render (outputs, blockSize);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            samples += blockSize;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const double factor = (double) samples / sampleRate / elapsed.count();
        measuredFactors()[{ voices, path }] = factor;
        state.SetLabel (pathName (path));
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

    void printMemory()
    {
        OdachronEngine engine (1);
        engine.prepare (sampleRate);
        std::printf ("\nMemory per engine at 48 kHz: %zu bytes of state and buffers, %zu bytes of reverb delay lines\n",
                     sizeof (OdachronEngine), engine.sharedReverb.reverb.delayLineBytes());
    }

    void printSummary()
    {
        const auto& factors = measuredFactors();
        if (factors.empty())
            return;
        std::printf ("\nReal-time factor at 48 kHz, 256-sample blocks (x real time; ratio to the reference):\n");
        std::printf ("%8s %12s %12s %12s %14s %14s\n", "voices", "reference", "SSE2", "AVX2", "SSE2/ref", "AVX2/ref");
        for (const int voices : { 0, 1, 8, 64 })
        {
            const auto find = [&] (int path) {
                const auto it = factors.find ({ voices, path });
                return it != factors.end() ? it->second : 0.0;
            };
            const double ref = find (reference), base = find (sse2), wide = find (avx2);
            if (ref == 0.0 && base == 0.0 && wide == 0.0)
                continue;
            std::printf ("%8d %12.1f %12.1f %12.1f %14.2f %14.2f\n", voices, ref, base, wide,
                         ref > 0.0 ? base / ref : 0.0, ref > 0.0 ? wide / ref : 0.0);
        }
    }
}

BENCHMARK (engineRealTimeFactor)
    ->ArgsProduct ({ { 0, 1, 8, 64 }, { reference, sse2, avx2 } })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (renderHitPerPad)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    printMemory();
    return 0;
}
