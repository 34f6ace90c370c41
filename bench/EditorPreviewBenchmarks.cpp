// What the editor's 30 Hz timer costs the message thread: the preview it renders when the
// selected pad or a parameter changed (two offline renderings of the pad, with the reverb tail
// and without), and one whole tick when nothing changed.
#include "editor/KitEditor.h"
#include "plugin/KitProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double previewRate = 44100.0;
    constexpr double previewMaxSeconds = 10.0;

    /** The timer's two renderings for one pad at its defaults; the counters split the time. */
    void editorPreviewPerPad (benchmark::State& state)
    {
        const int pad = (int) state.range (0);
        KitProcessor processor;
        double withTailMs = 0.0, dryMs = 0.0;
        int tailFrames = 0, dryFrames = 0;
        for (auto _ : state)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const auto withTail = processor.renderHit (pad, true, previewRate, previewMaxSeconds);
            const auto middle = juce::Time::getMillisecondCounterHiRes();
            const auto dry = processor.renderHit (pad, false, previewRate, previewMaxSeconds);
            const auto end = juce::Time::getMillisecondCounterHiRes();
            withTailMs += middle - start;
            dryMs += end - middle;
            tailFrames = withTail.getNumSamples();
            dryFrames = dry.getNumSamples();
            benchmark::DoNotOptimize (withTail.getReadPointer (0));
            benchmark::DoNotOptimize (dry.getReadPointer (0));
        }
        const auto runs = (double) state.iterations();
        state.SetLabel (processor.kit.pads[(size_t) pad].name.toStdString());
        state.counters["withTailMs"] = withTailMs / runs;
        state.counters["dryMs"] = dryMs / runs;
        state.counters["tailSeconds"] = tailFrames / previewRate;
        state.counters["drySeconds"] = dryFrames / previewRate;
    }

    /** One timer tick of an open editor on an idle processor: nothing to redraw or render. */
    void editorTimerTickUnchanged (benchmark::State& state)
    {
        KitProcessor processor;
        KitEditor editor (processor);
        editor.stopTimer();
        editor.timerCallback(); // the first tick renders the preview and fills the note lines
        const int previews = editor.getPreviewCount();
        for (auto _ : state)
            editor.timerCallback();
        if (editor.getPreviewCount() != previews)
            state.SkipWithError ("an unchanged tick rendered a preview");
    }
}

BENCHMARK (editorPreviewPerPad)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (editorTimerTickUnchanged)->Unit (benchmark::kMicrosecond);
