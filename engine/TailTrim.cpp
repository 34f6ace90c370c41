#include "engine/TailTrim.h"

#include <algorithm>
#include <cmath>

namespace tailTrim
{
    namespace
    {
        // Highest index above floor (and at least 1) where the channel is audible, else floor.
        // A sample that is not a finite number counts as audible, so it is never cut away
        // unseen: writing the audio then refuses it.
        int lastAudible (const float* samples, int rendered, int floor)
        {
            for (int i = rendered - 1; i > floor; --i)
                if (! (std::abs (samples[i]) <= 1.0e-4f))
                    return i;
            return floor;
        }
    }

    int trimmedLength (const juce::AudioBuffer<float>& buffer, int rendered, double sampleRate)
    {
        int last = 0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            last = lastAudible (buffer.getReadPointer (ch), rendered, last);
        return std::min (last + (int) (0.01 * sampleRate) + 1, rendered);
    }

    void fadeOut (juce::AudioBuffer<float>& buffer, int length)
    {
        const int f = std::min (length, 64);
        if (f <= 0)
            return;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* samples = buffer.getWritePointer (ch) + (length - f);
            for (int i = 0; i < f; ++i)
                samples[i] *= 1.0f - (float) i / (float) f;
        }
    }
}
