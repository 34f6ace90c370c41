// Real-time factor of the demo groove rendered offline: seconds of audio per second of wall-clock time.
#include "kit/plugin/DemoGroove.h"
#include "plugin/OfflineHost.h"
#include "plugin/PresetSelection.h"

#include <benchmark/benchmark.h>

static void demoRender (benchmark::State& state)
{
    KitProcessor processor;
    selectPreset (processor, demoGroovePreset()); // without it the demo plays on the default kit
    const auto performance = eventsFromMidiFile (demoGrooveMidiFile());
    OfflineRenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.blockSize = (int) state.range (0);

    double renderedSeconds = 0.0;
    for (auto _ : state)
    {
        OfflineHost host (processor, settings);
        const auto audio = host.render (performance, OfflineHost::Outputs::mainOnly);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        renderedSeconds += audio.getNumSamples() / settings.sampleRate;
    }
    state.counters["realtime_factor"] = benchmark::Counter (renderedSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK (demoRender)->Arg (512)->Arg (64)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
