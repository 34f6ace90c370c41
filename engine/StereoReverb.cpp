/*
 * Computes the reverb in blocks: the scaled sum of both inputs feeds sixteen combs, each channel's
 * eight comb outputs are added up and pass through four all-passes in series, and the results are
 * mixed with the dry signal in place. processStereo picks a block length that the shortest delay
 * line allows, and processBlock runs the stages over it. combFilters handles the whole groups of
 * four samples and leaves its filter states in combLast, from which a scalar loop finishes the
 * block. setSampleRate allocates the storage that all the lines point into, so it must not run
 * during processing.
 */
#include "engine/StereoReverb.h"

#include <algorithm>

#include <emmintrin.h>
#include <xmmintrin.h>

namespace
{
    // juce::Reverb's own normalisation of tiny values: rounds to the grid of 0.1f's last bit.
    inline float undenormalise (float x) noexcept
    {
        // 0.1f + 1e-12f rounds back to 0.1f, so such a value comes out as exactly zero. This
        // relies on the compiler keeping both operations in order.
        x += 0.1f;
        x -= 0.1f;
        return x;
    }

    constexpr short combTunings[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44100 Hz
    constexpr short allPassTunings[] { 556, 441, 341, 225 };
    // Added to the right channel's lengths only, so the two channels echo differently although
    // they share one input. The first comb is 1116 samples on the left and 1139 on the right at
    // 44100 Hz.
    constexpr int stereoSpread = 23;
}

StereoReverb::StereoReverb()
{
    // The targets must be set first, because setSampleRate makes the smoothed values jump to them.
    setParameters (juce::Reverb::Parameters());
    setSampleRate (44100.0);
}

void StereoReverb::setParameters (const juce::Reverb::Parameters& newParams) noexcept
{
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;
    const float wet = newParams.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParams.dryLevel * dryScaleFactor);
    // wetGain1 scales a channel's own reverb and wetGain2 the opposite channel's. A wet level of
    // 0.33 at width 1 gives 0.99 and 0; at width 0 both are 0.495, which makes the wet signal
    // mono.
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParams.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParams.width));

    const bool frozen = newParams.freezeMode >= 0.5f;
    // Frozen, the combs take no input, lose nothing to damping and feed back at full level, so
    // their content keeps circulating. This gain switches at once, while damping and feedback
    // ramp.
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParams;
    damping.setTargetValue (frozen ? 0.0f : parameters.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : parameters.roomSize * 0.28f + 0.7f);
}

void StereoReverb::setSampleRate (double sampleRate)
{
    jassert (sampleRate > 0);
    // The sizes use whole-number arithmetic and round down: 1116 at 48000 Hz gives 1214.
    const int intSampleRate = (int) sampleRate;
    std::array<std::array<int, numCombs>, 2> combSizes {};
    std::array<std::array<int, numAllPasses>, 2> allPassSizes {};
    size_t total = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        const int spread = ch * stereoSpread;
        for (int i = 0; i < numCombs; ++i)
            total += (size_t) (combSizes[(size_t) ch][(size_t) i] = (intSampleRate * (combTunings[i] + spread)) / 44100);
        for (int i = 0; i < numAllPasses; ++i)
            total += (size_t) (allPassSizes[(size_t) ch][(size_t) i] = (intSampleRate * (allPassTunings[i] + spread)) / 44100);
    }
    // One block of memory holds all the lines end to end. The pointers handed out below stay valid
    // until this assignment runs again.
    storage.assign (total, 0.0f);
    float* next = storage.data();
    for (size_t ch = 0; ch < 2; ++ch)
    {
        for (size_t i = 0; i < (size_t) numCombs; ++i)
        {
            combs[ch][i] = { next, combSizes[ch][i], 0 };
            next += combSizes[ch][i];
        }
        for (size_t i = 0; i < (size_t) numAllPasses; ++i)
        {
            allPasses[ch][i] = { next, allPassSizes[ch][i], 0 };
            next += allPassSizes[ch][i];
        }
    }
    reset();

    const double smoothTime = 0.01;
    // Changes of these values ramp over 10 ms, about 480 samples at 48000 Hz.
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

void StereoReverb::reset() noexcept
{
    // The line indexes can stay where they are: with every line zero, the position makes no
    // difference to the output.
    std::fill (storage.begin(), storage.end(), 0.0f);
    for (auto& channel : combLast)
        channel.fill (0.0f);
}

namespace
{
    /** Copies count values of a delay line from its index on, wrapping at its end. */
    inline void readLine (const float* buffer, int size, int index, float* out, int count) noexcept
    {
        // With size 1116, index 1100 and count 64, 16 values come from the end and 48 from the
        // start. count must not exceed size, since only one wrap is handled.
        const int first = std::min (count, size - index);
        std::copy (buffer + index, buffer + index + first, out);
        std::copy (buffer, buffer + (count - first), out + first);
    }

    /** The smoothed value's next n steps; a value at rest is its target at every step. */
    inline void fillNext (juce::SmoothedValue<float>& value, float* out, int n) noexcept
    {
        if (! value.isSmoothing())
        {
            std::fill_n (out, n, value.getTargetValue());
            return;
        }
        for (int i = 0; i < n; ++i)
            out[i] = value.getNextValue();
    }

    // Called after readLine with the index unchanged, so it overwrites just the values that were
    // read, and a value returns exactly size samples after it was written. Only here does the
    // index advance, and one subtraction is enough while count is at most size.
    inline void writeLine (float* buffer, int size, int& index, const float* in, int count) noexcept
    {
        const int first = std::min (count, size - index);
        std::copy (in, in + first, buffer + index);
        std::copy (in + first, in + count, buffer);
        index += count;
        if (index >= size)
            index -= size;
    }
}

void StereoReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    // Within a block no longer than the shortest delay line, every value a line reads was
    // written before the block, so each stage runs over the whole block in turn; only the combs'
    // one-pole filters step sample by sample. Each sample's arithmetic is juce::Reverb's.
    int shortest = maxBlock;
    for (const auto& channel : allPasses)
        for (const auto& line : channel)
            shortest = std::min (shortest, line.size);
    for (const auto& channel : combs)
        for (const auto& line : channel)
            shortest = std::min (shortest, line.size);
    // A step of zero would keep the loop below from ever advancing.
    shortest = std::max (shortest, 1);

    // At 44100 Hz the shortest line is 225 samples, so a call of 512 runs as 225, 225 and 62.
    for (int start = 0; start < numSamples; start += shortest)
        processBlock (left + start, right + start, std::min (shortest, numSamples - start));
}

int StereoReverb::combFilters (const Lines& delayed, Lines& written, const float* input, const float* damp,
                               const float* undamp, const float* feedbackLevel, int n) noexcept
{
    // Lane c of group g is comb 4 * g + c, counting the left channel's eight first. Group 2, lane
    // 1 is number 9, the right channel's comb 1.
    constexpr int groups = 2 * numCombs / 4;
    __m128 last[groups];
    for (int g = 0; g < groups; ++g)
        last[g] = _mm_setr_ps (combLast[(size_t) (4 * g) / numCombs][(size_t) (4 * g) % numCombs],
                               combLast[(size_t) (4 * g + 1) / numCombs][(size_t) (4 * g + 1) % numCombs],
                               combLast[(size_t) (4 * g + 2) / numCombs][(size_t) (4 * g + 2) % numCombs],
                               combLast[(size_t) (4 * g + 3) / numCombs][(size_t) (4 * g + 3) % numCombs]);
    const __m128 tiny = _mm_set1_ps (0.1f);
    const auto undenormaliseLanes = [tiny] (__m128 x) { return _mm_sub_ps (_mm_add_ps (x, tiny), tiny); };

    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 in[groups][4]; // [group][sample]: the four combs of a group at one sample
        for (int g = 0; g < groups; ++g)
        {
            for (int c = 0; c < 4; ++c)
                in[g][c] = _mm_loadu_ps (delayed[(size_t) (4 * g + c)].data() + i);
            // Turns four samples of one comb per vector into four combs at one sample per vector.
            // A comb's filter needs its own previous result, so the parallel work has to run
            // across combs, not along time.
            _MM_TRANSPOSE4_PS (in[g][0], in[g][1], in[g][2], in[g][3]);
        }
        for (int k = 0; k < 4; ++k)
        {
            const __m128 dampK = _mm_set1_ps (damp[i + k]), undampK = _mm_set1_ps (undamp[i + k]);
            const __m128 inputK = _mm_set1_ps (input[i + k]), feedbackK = _mm_set1_ps (feedbackLevel[i + k]);
            for (int g = 0; g < groups; ++g)
            {
                last[g] = undenormaliseLanes (_mm_add_ps (_mm_mul_ps (in[g][k], undampK), _mm_mul_ps (last[g], dampK)));
                // The delayed value has been used by now, so its slot takes the value to write
                // back.
                in[g][k] = undenormaliseLanes (_mm_add_ps (inputK, _mm_mul_ps (last[g], feedbackK)));
            }
        }
        for (int g = 0; g < groups; ++g)
        {
            // Back to four consecutive samples per comb, the layout of the lines.
            _MM_TRANSPOSE4_PS (in[g][0], in[g][1], in[g][2], in[g][3]);
            for (int c = 0; c < 4; ++c)
                _mm_storeu_ps (written[(size_t) (4 * g + c)].data() + i, in[g][c]);
        }
    }

    for (int g = 0; g < groups; ++g)
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, last[g]);
        for (int c = 0; c < 4; ++c)
            combLast[(size_t) (4 * g + c) / numCombs][(size_t) (4 * g + c) % numCombs] = lanes[c];
    }
    // A multiple of four: for 62 samples it is 60, and the caller steps the last two.
    return i;
}

void StereoReverb::processBlock (float* left, float* right, int n) noexcept
{
    // These arrays hold maxBlock values, so n must not exceed that; processStereo's block length
    // ensures it.
    alignas (16) float input[maxBlock], damp[maxBlock], undamp[maxBlock], feedbackLevel[maxBlock];
    auto& delayed = scratch.delayed;
    alignas (16) float out[2][maxBlock];
    for (int i = 0; i < n; ++i)
        input[i] = (left[i] + right[i]) * gain;
    fillNext (damping, damp, n);
    fillNext (feedback, feedbackLevel, n);
    for (int i = 0; i < n; ++i)
        undamp[i] = 1.0f - damp[i];

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t j = 0; j < (size_t) numCombs; ++j)
        {
            const auto& line = combs[ch][j];
            readLine (line.buffer, line.size, line.index, delayed[ch * numCombs + j].data(), n);
        }

    // The combs' filters and their feedback, all sixteen at once: per sample, four vectors of
    // four combs each, one recurrence per lane.
    auto& written = scratch.written;
    // This must come before combLast is copied below, because the scalar loop continues from the
    // states it leaves there.
    const int vectorised = combFilters (delayed, written, input, damp, undamp, feedbackLevel, n);
    float last[2 * numCombs];
    for (size_t c = 0; c < 2 * (size_t) numCombs; ++c)
        last[c] = combLast[c / numCombs][c % numCombs];
    for (int i = vectorised; i < n; ++i)
        for (size_t c = 0; c < 2 * (size_t) numCombs; ++c)
        {
            last[c] = undenormalise ((delayed[c][(size_t) i] * undamp[i]) + (last[c] * damp[i]));
            written[c][(size_t) i] = undenormalise (input[i] + (last[c] * feedbackLevel[i]));
        }
    for (size_t c = 0; c < 2 * (size_t) numCombs; ++c)
    {
        combLast[c / numCombs][c % numCombs] = last[c];
        auto& line = combs[c / numCombs][c % numCombs];
        writeLine (line.buffer, line.size, line.index, written[c].data(), n);
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        float* sum = out[ch];
        std::fill_n (sum, n, 0.0f);
        for (size_t j = 0; j < (size_t) numCombs; ++j)
        {
            // A comb's output is what its line held, not the value just written, so an input is
            // first heard one line length later.
            const float* d = delayed[ch * numCombs + j].data();
            for (int i = 0; i < n; ++i)
                sum[i] += d[i];
        }
        // The all-passes work in series: each one reads its input from sum and leaves its output
        // there for the next.
        for (auto& line : allPasses[ch])
        {
            alignas (16) float buffered[maxBlock], temp[maxBlock];
            readLine (line.buffer, line.size, line.index, buffered, n);
            for (int i = 0; i < n; ++i)
            {
                // The line's new value needs the input, which the next statement overwrites, so
                // the order matters. With an empty line, an input of 1 stores 1 and puts out -1.
                temp[i] = undenormalise (sum[i] + (buffered[i] * 0.5f));
                sum[i] = buffered[i] - sum[i];
            }
            writeLine (line.buffer, line.size, line.index, temp, n);
        }
    }

    alignas (16) float dry[maxBlock], wet1[maxBlock], wet2[maxBlock];
    fillNext (dryGain, dry, n);
    fillNext (wetGain1, wet1, n);
    fillNext (wetGain2, wet2, n);
    for (int i = 0; i < n; ++i)
    {
        const float outL = out[0][i], outR = out[1][i];
        // left and right still hold the untouched input here, which is what the dry term needs.
        left[i] = outL * wet1[i] + outR * wet2[i] + left[i] * dry[i];
        right[i] = outR * wet1[i] + outL * wet2[i] + right[i] * dry[i];
    }
}
