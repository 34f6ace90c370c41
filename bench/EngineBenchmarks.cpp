// Real-time factor of the live engine at 48 kHz with a given number of busy voices and a given
// host block size, rendered by the one-sample reference and by the block kernels (SSE2 and,
// where the processor has it, AVX2) on the same load in the same run; the time of one offline hit per pad (the editor's
// preview pair is in EditorPreviewBenchmarks.cpp). A summary with the ratios follows Google
// Benchmark's own table.
#include "engine/OdachronEngine.h"
#include "engine/models/reference/ReferenceModels.h"
#include "kit/plugin/KitDefinition.h"
#include "plugin/KitProcessor.h"
#include "plugin/PlainValue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>

namespace odachron
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int largestBlock = 256;
    constexpr int rehitInterval = 2048; // a whole number of blocks of every size measured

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

    /** Real-time factors of the last run of each (voices, block size, path). */
    std::map<std::tuple<int, int, int>, double>& measuredFactors()
    {
        static std::map<std::tuple<int, int, int>, double> factors;
        return factors;
    }

    /** Ensemble hits topped up each block so that `voices` voices stay busy (six players per hit
        for a full pool, re-hit every 2048 samples so the pool steals and stays full; single
        players below that); 0 voices measures an idle instance. */
    void runEngineLoad (benchmark::State& state, bool record)
    {
        const int voices = (int) state.range (0);
        const int path = (int) state.range (1);
        const int blockSize = (int) state.range (2);
        if (path == avx2 && ! engineKernels::processorFeatures().avx2)
        {
            state.SkipWithError ("no AVX2 on this processor");
            return;
        }
        const int players = voices >= OdachronEngine::numVoices ? 6 : 1;
        const int pad = padIndexOf ("ensemble");

        KitProcessor processor;
        setPlainValue (processor.valueTreeState, "ensemblePlayers", (float) players);
        OdachronEngine engine (1);
        engine.useKernels (path == reference ? referenceKernels()
                                             : engineKernels::forSet (path == avx2 ? InstructionSet::avx2 : InstructionSet::sse2));
        engine.updateParameters (processor.parameterValues());
        engine.prepare (sampleRate);

        juce::AudioBuffer<float> buffer (4, blockSize);
        auto outputs = outputsInto (buffer.getWritePointer (0), buffer.getWritePointer (1),
                                    buffer.getWritePointer (2), buffer.getWritePointer (3));

        int64_t samples = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            engine.updateParameters (processor.parameterValues());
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
        if (record)
            measuredFactors()[{ voices, blockSize, path }] = factor;
        state.SetLabel (pathName (path));
        state.counters["voices"] = (double) engine.activeVoiceCount();
        state.counters["realTimeFactor"] = benchmark::Counter ((double) samples / sampleRate, benchmark::Counter::kIsRate);
    }

    void engineRealTimeFactor (benchmark::State& state) { runEngineLoad (state, true); }

    /** The same loads over a fixed second of audio, for counting instructions (valgrind
        --tool=callgrind with --benchmark_filter=engineFixedSecond), which the machine's load
        does not change. */
    void engineFixedSecond (benchmark::State& state) { runEngineLoad (state, false); }

    void registerFixedSeconds()
    {
        for (const int path : { reference, sse2, avx2 })
            for (const int block : { 256, 32, 16 })
                benchmark::RegisterBenchmark ("engineFixedSecond", engineFixedSecond)
                    ->Args ({ 64, path, block })
                    ->Iterations ((int64_t) sampleRate / block)
                    ->Unit (benchmark::kMillisecond);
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
        const auto find = [&] (int voices, int block, int path) {
            const auto it = factors.find ({ voices, block, path });
            return it != factors.end() ? it->second : 0.0;
        };
        std::printf ("\nReal-time factor at 48 kHz (x real time; ratios to the reference, of SSE2 to AVX2, and to\n"
                     "the same path at %d-sample blocks):\n", largestBlock);
        std::printf ("%7s %6s %10s %9s %9s %9s %9s %9s %9s %9s\n", "voices", "block", "reference", "SSE2", "AVX2",
                     "SSE2/ref", "AVX2/ref", "SSE2/AVX2", "SSE2/256", "AVX2/256");
        const auto ratio = [] (double a, double b) { return b > 0.0 ? a / b : 0.0; };
        for (const int voices : { 0, 1, 8, 64 })
        {
            for (const int block : { 256, 64, 32, 16 })
            {
                const double ref = find (voices, block, reference), base = find (voices, block, sse2),
                             wide = find (voices, block, avx2);
                if (ref == 0.0 && base == 0.0 && wide == 0.0)
                    continue;
                std::printf ("%7d %6d %10.1f %9.1f %9.1f %9.2f %9.2f %9.2f %9.2f %9.2f\n", voices, block, ref, base, wide,
                             ratio (base, ref), ratio (wide, ref), ratio (base, wide),
                             ratio (base, find (voices, largestBlock, sse2)), ratio (wide, find (voices, largestBlock, avx2)));
            }
        }
    }
}

// Host block sizes: 256 for every load, and the small buffers of live playing for the full pool.
BENCHMARK (engineRealTimeFactor)
    ->ArgsProduct ({ { 0, 1, 8, 64 }, { reference, sse2, avx2 }, { largestBlock } })
    ->ArgsProduct ({ { 64 }, { reference, sse2, avx2 }, { 64, 32, 16 } })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (renderHitPerPad)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);

} // namespace odachron

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    odachron::registerFixedSeconds();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    odachron::printSummary();
    odachron::printMemory();
    return 0;
}
