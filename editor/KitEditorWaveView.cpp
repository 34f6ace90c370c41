/*
 * Reduces a rendered hit to one lowest and highest value per pixel column and draws that with a
 * time grid, the lengths and the peak. setRendering() and setPreview() both feed show(), which
 * does the measuring and stores the results; paint() and infoText() only read them. The columns
 * are counted from the width at the time of show(), and paint() stretches them over the current
 * width.
 */
#include "editor/KitEditorWaveView.h"

#include "editor/Palette.h"

#include <cmath>

namespace
{
    float largestMagnitude (const juce::AudioBuffer<float>& buffer)
    {
        // The flag says the buffer is all zeros, which saves the scan.
        if (buffer.hasBeenCleared())
            return 0.0f;
        float peak = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
        return peak;
    }

    // Silence has no logarithm, so it and anything below the floor read -100 dB; a peak of 0.5
    // gives about -6 dB.
    float peakDecibels (float peak)
    {
        return peak > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (peak)) : -100.0f;
    }

    juce::String lengthText (double ms)
    {
        return ms < 2000.0 ? juce::String (juce::roundToInt (ms)) + " ms" : juce::String (ms / 1000.0, 2) + " s";
    }
}

void KitEditor::WaveView::setRendering (const juce::AudioBuffer<float>& withTail, int drySamples,
                                        const juce::String& name, juce::Colour colour)
{
    show (withTail, withTail.getNumSamples(), drySamples, largestMagnitude (withTail), name, colour);
}

void KitEditor::WaveView::setPreview (const HitPreview& preview, const juce::String& name, juce::Colour colour)
{
    // The peak and total length come with the preview and are not taken from its buffer, which may
    // be shorter than the total.
    show (preview.start, preview.withReverbSamples, preview.drySamples, preview.peak, name, colour);
}

void KitEditor::WaveView::show (const juce::AudioBuffer<float>& start, int total, int drySamples, float peak,
                                const juce::String& name, juce::Colour colour)
{
    padName = name;
    padColour = colour;

    // Shows the dry hit times shownPerDry plus one sample, but no more than the total. Were the
    // factor 1.5, 44100 dry samples would show 66151, or 50000 if the sound ended there. The
    // result is at least 1 even for an empty hit.
    const int scaledDry = (int) (shownPerDry * drySamples);
    const int shown = scaledDry < 0 ? 1 : juce::jmin (juce::jmax (total, 1), scaledDry + 1);
    shownSeconds = shown / sampleRate;
    hitMs = drySamples * 1000.0 / sampleRate;
    tailMs = total * 1000.0 / sampleRate;
    peakDb = start.getNumChannels() > 0 ? peakDecibels (peak) : -100.0f;

    // The 24 pixels are the two 12-pixel margins in paint(), so a column is one pixel wide.
    const int n = juce::jmax (1, getWidth() - 24);
    columns.assign ((size_t) n, { 0.0f, 0.0f });
    const int numChannels = start.getNumChannels();
    if (numChannels > 0)
    {
        const float* left = start.getReadPointer (0);
        // A mono buffer serves as both sides.
        const float* right = start.getReadPointer (juce::jmin (1, numChannels - 1));
        // Limits reads to samples that exist; columns beyond that stay at zero and draw as a flat
        // line.
        const int available = juce::jmin (shown, total, start.getNumSamples());
        for (int i = 0; i < n; ++i)
        {
            // Widened to 64 bits because 441000 samples times column 5000 is 2205000000, too much
            // for an int. With 1000 samples in 300 columns, column 1 covers samples 3 to 5; with
            // fewer samples than columns, begin + 1 gives each column one sample to read.
            const int begin = (int) ((juce::int64) shown * i / n);
            int end = juce::jmax ((int) ((juce::int64) shown * (i + 1) / n), begin + 1);
            end = juce::jmin (end, available);
            auto& column = columns[(size_t) i];
            for (int j = begin; j < end; ++j)
            {
                const float m = (left[j] + right[j]) * 0.5f;
                // Both values start at zero, so a bar always touches the centre line.
                column.first = juce::jmin (column.first, m);
                column.second = juce::jmax (column.second, m);
            }
        }
    }
    repaint();
}

juce::String KitEditor::WaveView::infoText() const
{
    auto text = lengthText (hitMs);
    // The tail is named only when clearly longer than the hit: for 500 ms it must pass 620 ms.
    if (tailMs > hitMs * 1.2 + 20.0)
        text << "  (reverb to " << lengthText (tailMs) << ")";
    // Rounded as it is shown, so that a peak just below full scale reads 0.0 dB, not -0.0 dB.
    const auto shownPeak = std::round (peakDb * 10.0f) / 10.0f;
    // A peak of -0.04 dB rounds to negative zero, which compares equal to zero and is replaced by
    // the plain one.
    text << juce::String (juce::CharPointer_UTF8 ("   \xc2\xb7   peak ")) << juce::String (shownPeak == 0.0f ? 0.0f : shownPeak, 1)
         << " dB";
    // Warns from just under full scale, about 0.989; paint() uses the same limit for its warning
    // colour, so change both together.
    if (peakDb > -0.1f)
        text << "  (clipping: turn Level or Output down)";
    return text;
}

void KitEditor::WaveView::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    const float x0 = 12.0f, top = 24.0f;
    const float pw = (float) juce::jmax (0, width - 24);
    const float ph = (float) juce::jmax (0, juce::jmax (0, height - 20) - 14);
    const float centre = top + ph / 2.0f;

    g.setColour (Palette::grid);
    g.drawHorizontalLine (juce::roundToInt (centre), x0, x0 + pw);
    if (shownSeconds > 0.0)
    {
        // Grid lines are 10 ms apart up to 0.3 s, 100 ms up to 2 s and 1 s beyond, which keeps
        // them from crowding.
        const double step = shownSeconds > 2.0 ? 1.0 : shownSeconds > 0.3 ? 0.1 : 0.01;
        for (double t = step; t < shownSeconds; t += step)
            g.drawVerticalLine (juce::roundToInt (x0 + pw * (t / shownSeconds)), top, top + ph);
    }

    g.setColour (padColour.withAlpha (0.9f));
    const auto n = (float) columns.size();
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const float x = x0 + (float) i * pw / n;
        // Clamped so that samples beyond full scale stay inside the plot. The highest value gives
        // the top edge, as y grows downwards.
        const float yMax = centre - juce::jlimit (-1.0f, 1.0f, columns[i].second) * ph / 2.0f;
        const float yMin = centre - juce::jlimit (-1.0f, 1.0f, columns[i].first) * ph / 2.0f;
        // The 1.2-pixel width overlaps the next column and leaves no gaps, and the minimum height
        // of one pixel keeps silence visible as a line.
        g.fillRect (juce::Rectangle<float> (x, yMax, 1.2f, juce::jmax (1.0f, yMin - yMax)));
    }

    g.setFont (makeFont ("Bold", 11.5f));
    g.setColour (padColour);
    g.drawText (padName, 14, 6, 300, 14, juce::Justification::centredLeft, true);

    g.setFont (makeFont ("Regular", 11.0f));
    g.setColour (peakDb > -0.1f ? Palette::warning : Palette::textDim);
    g.drawText (infoText(), width - 460, 6, 446, 14, juce::Justification::centredRight, true);
}
