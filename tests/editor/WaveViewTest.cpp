// The preview's figures and columns from a rendering.
#include "KitEditorRig.h"

namespace odachron
{

namespace
{
    // One sample of height peak at the midpoint of both channels and silence elsewhere, so the mid
    // signal peaks at exactly that value. A length of 0 has no sample to write to and stays empty.
    juce::AudioBuffer<float> rendering (int samples, float peak)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        if (samples > 0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, samples / 2, peak);
        return buffer;
    }

    // The middle dot is two UTF-8 bytes, so it goes through CharPointer_UTF8: juce::String takes a
    // plain char pointer as ASCII.
    juce::String dot (const char* rest) { return juce::String (juce::CharPointer_UTF8 ("   \xc2\xb7   peak ")) + rest; }
}

TEST (WaveView, CaptionGivesTheHitLengthTheReverbTailAndThePeak)
{
    struct Case { int dry; int total; float peak; juce::String text; };
    // Lengths are samples at 44100 Hz: 441 is 10 ms, 100000 is 2.27 s. For a hit of 44100 the tail
    // limit is 1.2 x 44100 + 882 = 53802 samples, so a total of 50000 goes unmentioned and 88200
    // is named.
    const Case cases[] = {
        { 441, 441, 0.5f, "10 ms" + dot ("-6.0 dB") },
        { 100000, 100000, 0.5f, "2.27 s" + dot ("-6.0 dB") },
        { 44100, 50000, 0.5f, "1000 ms" + dot ("-6.0 dB") },                      // tail within 1.2 x hit + 20 ms
        { 44100, 88200, 0.5f, "1000 ms  (reverb to 2.00 s)" + dot ("-6.0 dB") },
        { 441, 441, 0.994260f, "10 ms" + dot ("-0.1 dB  (clipping: turn Level or Output down)") }, // -0.05 dB
        { 441, 441, 0.9999f, "10 ms" + dot ("0.0 dB  (clipping: turn Level or Output down)") },   // -0.0009 dB, no minus sign
        { 441, 441, 1.0f, "10 ms" + dot ("0.0 dB  (clipping: turn Level or Output down)") },
        { 441, 441, 1.5f, "10 ms" + dot ("3.5 dB  (clipping: turn Level or Output down)") },
        { 0, 0, 0.0f, "0 ms" + dot ("-100.0 dB") },
    };
    for (const auto& c : cases)
    {
        KitEditor::WaveView view;
        view.setSize (300, 112);
        view.setRendering (rendering (c.total, c.peak), c.dry, "Shime", juce::Colours::red);
        EXPECT_EQ (view.infoText(), c.text) << c.dry << " / " << c.total;
    }

    // This peak prints as -0.1 dB just as the 0.994260 case does, but must not warn. The two
    // together hold the clipping threshold between -0.1 and -0.05 dB, whatever the rounded text
    // says.
    KitEditor::WaveView view;
    view.peakDb = -0.1f;
    EXPECT_FALSE (view.infoText().contains ("clipping"));
}

TEST (WaveView, ColumnsSpanTheDryHitPlusFifteenPercentOfTheMidSignal)
{
    KitEditor::WaveView view;
    view.setSize (124, 112); // 100 columns
    juce::AudioBuffer<float> buffer (2, 1000);
    buffer.clear();
    buffer.setSample (0, 2, 0.8f);
    buffer.setSample (1, 2, 0.4f);  // mid 0.6
    // At 5.76 samples per column (576 / 100), samples 2 and 3 both land in column 0, which must
    // keep the lowest and the highest value: -0.4 and 0.6.
    buffer.setSample (0, 3, -0.4f);
    buffer.setSample (1, 3, -0.4f);
    buffer.setSample (0, 700, 1.0f); // past 1.15 x 500 + 1 = 576 samples: not shown
    buffer.setSample (1, 700, 1.0f);

    view.setRendering (buffer, 500, "Kachi", juce::Colours::yellow);
    ASSERT_EQ (view.columns.size(), 100u);
    EXPECT_FLOAT_EQ (view.columns[0].first, -0.4f);
    EXPECT_FLOAT_EQ (view.columns[0].second, 0.6f);
    for (size_t i = 1; i < view.columns.size(); ++i)
        EXPECT_EQ (view.columns[i], std::make_pair (0.0f, 0.0f)) << i;
    EXPECT_DOUBLE_EQ (view.shownSeconds, 576 / 44100.0);
    EXPECT_EQ (view.padName, "Kachi");

    // The same view is used again, so an empty rendering has to replace the columns of the
    // previous one.
    view.setRendering (juce::AudioBuffer<float> (2, 0), 0, "Kachi", juce::Colours::yellow);
    for (const auto& column : view.columns)
        EXPECT_EQ (column, std::make_pair (0.0f, 0.0f));
}

} // namespace odachron
