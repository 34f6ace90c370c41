// What the editor's 30 Hz timer costs the message thread: the preview it renders when the
// selected pad or a parameter changed (the pad's hit with the reverb tail and without), and one
// whole tick when nothing changed.
#include "editor/KitEditor.h"
#include "editor/KitEditorWaveView.h"
#include "plugin/KitProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double previewRate = 44100.0;
    constexpr double previewMaxSeconds = 10.0;

    void countLengths (benchmark::State& state, const KitProcessor& processor, int pad, int tailFrames, int dryFrames)
    {
        state.SetLabel (processor.kit.pads[(size_t) pad].name.toStdString());
        state.counters["tailSeconds"] = tailFrames / previewRate;
        state.counters["drySeconds"] = dryFrames / previewRate;
    }

    /** The preview as the timer renders it for one pad at its defaults: both hits from one
        rendering, into the buffer the last preview left. */
    void editorPreviewPerPad (benchmark::State& state)
    {
        const int pad = (int) state.range (0);
        KitProcessor processor;
        HitPreview preview;
        for (auto _ : state)
        {
            processor.renderHitPreview (pad, previewRate, previewMaxSeconds, KitEditor::WaveView::shownPerDry, preview);
            benchmark::DoNotOptimize (preview.start.getReadPointer (0));
        }
        countLengths (state, processor, pad, preview.withReverbSamples, preview.drySamples);
    }

    /** The same pair as two renderHit calls, each into new buffers. */
    void previewAsTwoRenderHitCalls (benchmark::State& state)
    {
        const int pad = (int) state.range (0);
        KitProcessor processor;
        int tailFrames = 0, dryFrames = 0;
        for (auto _ : state)
        {
            const auto withTail = processor.renderHit (pad, true, previewRate, previewMaxSeconds);
            const auto dry = processor.renderHit (pad, false, previewRate, previewMaxSeconds);
            tailFrames = withTail.getNumSamples();
            dryFrames = dry.getNumSamples();
            benchmark::DoNotOptimize (withTail.getReadPointer (0));
            benchmark::DoNotOptimize (dry.getReadPointer (0));
        }
        countLengths (state, processor, pad, tailFrames, dryFrames);
    }

    /** One poll of an open editor on an idle processor: nothing to redraw or render. (Every
        15th tick of the timer also asks whether the editor still shows.) */
    void editorTimerTickUnchanged (benchmark::State& state)
    {
        KitProcessor processor;
        KitEditor editor (processor);
        editor.setPollsByItself (false);
        editor.poll(); // the first tick renders the preview and fills the note lines
        const int previews = editor.getPreviewCount();
        for (auto _ : state)
            editor.poll();
        if (editor.getPreviewCount() != previews)
            state.SkipWithError ("an unchanged tick rendered a preview");
    }
}

BENCHMARK (editorPreviewPerPad)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (previewAsTwoRenderHitCalls)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
BENCHMARK (editorTimerTickUnchanged)->Unit (benchmark::kMicrosecond);
