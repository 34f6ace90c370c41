// The editor's preview through the processor: one rendering into the preview the editor keeps,
// and renderHit asked for each half, must give what a rendering of its own gives.
#include "engine/render/HitRenderer.h"
#include "plugin/KitProcessor.h"
#include "plugin/TreeParameterValues.h"
#include "support/IdenticalBuffers.h"
#include "support/SetParameter.h"

namespace
{
    constexpr double sr = 44100.0;

    // The reference for each comparison: a new engine with the offline seed and the processor's
    // current parameters, with nothing carried over from earlier renderings.
    juce::AudioBuffer<float> renderedAlone (KitProcessor& processor, int pad, bool withReverb)
    {
        auto engine = processor.kit.engineFactory (kOfflineSeed);
        return renderSingleHit (*engine, TreeParameterValues { processor.valueTreeState }, pad, withReverb, sr, 10.0);
    }
}

TEST (PreviewPair, TheDryHalfIsTheDryRenderingForEveryPad)
{
    KitProcessor processor;
    setParameter (processor, "ensemblePlayers", 6);
    for (int pad = 0; pad < processor.numPads(); ++pad)
    {
        const auto full = processor.renderHit (pad, true, sr, 10.0);
        // Asked straight after the full rendering of the same pad, when its dry half could be
        // reused. The result must match a separate dry rendering sample for sample.
        const auto dry = processor.renderHit (pad, false, sr, 10.0);
        EXPECT_TRUE (identical (full, renderedAlone (processor, pad, true))) << "pad " << pad;
        EXPECT_TRUE (identical (dry, renderedAlone (processor, pad, false))) << "pad " << pad;
    }
}

TEST (PreviewPair, ADryRequestForAnotherHitOrAfterAParameterMovedRendersAfresh)
{
    KitProcessor processor;
    const int nagado = 1, kachi = 4;
    // The indices above are fixed numbers, so this stops the test if the kit's order changes.
    ASSERT_EQ (processor.kit.pads[(size_t) kachi].name, "Kachi");

    processor.renderHit (nagado, true, sr, 10.0);
    // Moved between the two requests: a dry half kept from before would still have the old tuning.
    setParameter (processor, "nagadoTune", 300);
    EXPECT_TRUE (identical (processor.renderHit (nagado, false, sr, 10.0), renderedAlone (processor, nagado, false)));

    processor.renderHit (nagado, true, sr, 10.0);
    // Same parameters but another pad, so the kept half belongs to the wrong drum.
    EXPECT_TRUE (identical (processor.renderHit (kachi, false, sr, 10.0), renderedAlone (processor, kachi, false)));

    processor.renderHit (nagado, true, sr, 10.0);
    const auto first = processor.renderHit (nagado, false, sr, 10.0);
    // Both dry requests must agree, whichever way each was answered.
    EXPECT_TRUE (identical (processor.renderHit (nagado, false, sr, 10.0), first)) << "taken once, then rendered";
}

TEST (PreviewPair, ThePreviewTheEditorKeepsHoldsWhatBothRenderingsGiveForEveryPad)
{
    KitProcessor processor;
    setParameter (processor, "ensemblePlayers", 6);
    // One preview serves all pads, so anything left over from the pad before would show in the
    // comparisons.
    HitPreview kept;
    for (int pad = 0; pad < processor.numPads(); ++pad)
    {
        processor.renderHitPreview (pad, sr, 10.0, 1.15, kept);
        const auto withReverb = renderedAlone (processor, pad, true);
        EXPECT_EQ (kept.withReverbSamples, withReverb.getNumSamples()) << "pad " << pad;
        EXPECT_EQ (kept.drySamples, renderedAlone (processor, pad, false).getNumSamples()) << "pad " << pad;
        // Takes its length from the kept preview, so this compares content only: the kept start
        // must equal the beginning of the rendering with reverb.
        juce::AudioBuffer<float> start (2, kept.start.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            start.copyFrom (ch, 0, withReverb, ch, 0, start.getNumSamples());
        EXPECT_TRUE (identical (kept.start, start)) << "pad " << pad;
    }
}
