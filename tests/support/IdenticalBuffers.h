/*
 * Compares two audio buffers for use in a gtest assertion, either bit for bit or within a
 * tolerance, and on failure reports the shapes or the place and values of the first mismatch.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace odachron
{

/** Success when both buffers hold the same samples bit for bit; otherwise says where they first differ. */
inline ::testing::AssertionResult identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Must come first: the loops below take their bounds from a alone and would read past the end
    // of a smaller b.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << a.getNumChannels() << " x " << a.getNumSamples() << " samples against "
                                             << b.getNumChannels() << " x " << b.getNumSamples();
    // Samples run in the outer loop, so the difference reported is the earliest in time over all
    // channels. Comparing bytes makes 0.0 and -0.0 differ, and lets a NaN match a NaN with the
    // same bits.
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch) + i, b.getReadPointer (ch) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "first difference at sample " << i << ", channel " << ch << ": "
                                                     << a.getSample (ch, i) << " against " << b.getSample (ch, i);
    return ::testing::AssertionSuccess();
}

/** Success when both buffers have the same shape and no two samples differ by more than tolerance. */
inline ::testing::AssertionResult nearlyIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                                                   float tolerance)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << a.getNumChannels() << " x " << a.getNumSamples() << " samples against "
                                             << b.getNumChannels() << " x " << b.getNumSamples();
    // The test is written as "not within tolerance" because a comparison with NaN is false: a NaN
    // on either side therefore fails, as do two equal infinities, whose difference is NaN.
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (! (std::abs (a.getSample (ch, i) - b.getSample (ch, i)) <= tolerance))
                return ::testing::AssertionFailure() << "sample " << i << ", channel " << ch << ": "
                                                     << a.getSample (ch, i) << " against " << b.getSample (ch, i);
    // Buffers of the same shape without any samples also end here and count as equal.
    return ::testing::AssertionSuccess();
}

} // namespace odachron
