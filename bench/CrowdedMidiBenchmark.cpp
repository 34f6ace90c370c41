// Offline render of a file crowded with notes (the count given, each with its note-off, within
// 0.4 s): the time should grow with the number of notes, not with its square.
#include "plugin/OfflineHost.h"

#include <benchmark/benchmark.h>

namespace odachron
{

static void crowdedMidiRender (benchmark::State& state)
{
    const auto notes = (int) state.range (0);
    MidiFileEvents performance;
    for (int i = 0; i < notes; ++i)
    {
        const double seconds = 0.4 * i / notes;
        const int note = 36 + i % 12;
        performance.events.push_back ({ seconds, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
        performance.events.push_back ({ seconds, juce::MidiMessage::noteOff (1, note) });
    }

    KitProcessor processor;
    OfflineRenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.tailSeconds = 0.0;
    for (auto _ : state)
    {
        OfflineHost host (processor, settings);
        const auto audio = host.render (performance, OfflineHost::Outputs::mainOnly);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
    state.counters["notes_per_second"] = benchmark::Counter ((double) notes, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (crowdedMidiRender)->Arg (30000)->Arg (300000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

} // namespace odachron
