#include "engine/TailTrim.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace tailTrim
{
    namespace
    {
        // Highest index above floor (and at least 1) where the channel is audible, else floor.
        // A sample that is not a finite number counts as audible, so it is never cut away
        // unseen: writing the audio then refuses it.
        int lastAudible (const float* samples, int rendered, int floor)
        {
            const auto audible = [samples] (int i) { return ! (std::abs (samples[i]) <= 1.0e-4f); };
            int i = rendered - 1;
            // Four at a time while the run lies above floor; a group with an audible sample is
            // then searched from its end.
            const __m128 level = _mm_set1_ps (1.0e-4f), sign = _mm_set1_ps (-0.0f);
            for (; i - 3 > floor; i -= 4)
            {
                const __m128 x = _mm_andnot_ps (sign, _mm_loadu_ps (samples + i - 3));
                if (_mm_movemask_ps (_mm_cmple_ps (x, level)) != 0xf)
                    break;
            }
            for (; i > floor; --i)
                if (audible (i))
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
