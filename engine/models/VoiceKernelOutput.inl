// The output stage of the voice kernels: the saturation and the gains into the pad's buffers.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    // tanh as a rational function: x P(x^2) / Q(x^2) for |x| up to where it rounds to 1 in float;
    // within 4.2e-7 of tanh, the same steps on a vector and on one sample.
    inline float clampedForTanh (float x) noexcept
    {
        constexpr float limit = 7.90531110763549805f;
        const float above = x > -limit ? x : -limit;
        return above < limit ? above : limit;
    }

    inline Floats clampedForTanh (Floats x) noexcept
    {
        const Floats limit (7.90531110763549805f);
        return xsimd::min (xsimd::max (x, -limit), limit);
    }

    template <typename T>
    inline T tanhOf (T input) noexcept
    {
        const T x = clampedForTanh (input);
        const T x2 = x * x;
        T p (-2.76076847742355e-16f);
        p = p * x2 + T (2.00018790482477e-13f);
        p = p * x2 + T (-8.60467152213735e-11f);
        p = p * x2 + T (5.12229709037114e-08f);
        p = p * x2 + T (1.48572235717979e-05f);
        p = p * x2 + T (6.37261928875436e-04f);
        p = p * x2 + T (4.89352455891786e-03f);
        T q (1.19825839466702e-06f);
        q = q * x2 + T (1.18534705686654e-04f);
        q = q * x2 + T (2.26843463243900e-03f);
        q = q * x2 + T (4.89352518554385e-03f);
        return x * p / q;
    }

    /** y = tanh (drive x mix); left += y x amp x panLeft and the same on the right, where amp is
        the voice gain times the release envelope. */
    [[gnu::always_inline]] inline void addSaturated (const Voice& v, const float* mix, float drive, const float* release, bool releaseMoving,
                       float* left, float* right, int count) noexcept
    {
        const float gain = v.gain * v.releaseEnvelope; // when it is not moving
        const Floats panLeft (v.panLeft), panRight (v.panRight), k (drive);
        int i = 0;
        for (; i + floatWidth <= count; i += floatWidth)
        {
            const Floats y = tanhOf (k * Floats::load_unaligned (mix + i));
            const Floats amp = releaseMoving ? Floats (v.gain) * Floats::load_unaligned (release + i) : Floats (gain);
            const Floats out = y * amp;
            (Floats::load_unaligned (left + i) + out * panLeft).store_unaligned (left + i);
            (Floats::load_unaligned (right + i) + out * panRight).store_unaligned (right + i);
        }
        for (; i < count; ++i)
        {
            const float y = tanhOf (drive * mix[i]);
            const float amp = releaseMoving ? v.gain * release[i] : gain;
            left[i] += y * amp * v.panLeft;
            right[i] += y * amp * v.panRight;
        }
    }

    /** The impact's output: tanh of the mix, with the metal to the sides. */
    [[gnu::always_inline]] inline void addImpactOutput (const Voice& v, WaitingVoice& w, int rendered) noexcept
    {
        float* mix = w.mix;
        const float* metal = w.metal;
        const float* release = w.release;
        float* left = w.left;
        float* right = w.right;
        const float gain = v.gain * v.releaseEnvelope;
        for (int i = 0; i < rendered; ++i)
            mix[i] *= 1.3f;
        int i = 0;
        for (; i + floatWidth <= rendered; i += floatWidth)
        {
            const Floats m = tanhOf (Floats::load_aligned (mix + i));
            const Floats side = Floats (0.3f) * Floats::load_aligned (metal + i);
            const Floats amp = w.releaseMoving ? Floats (v.gain) * Floats::load_aligned (release + i) : Floats (gain);
            (Floats::load_unaligned (left + i) + (m + side) * amp * Floats (v.panLeft)).store_unaligned (left + i);
            (Floats::load_unaligned (right + i) + (m - side) * amp * Floats (v.panRight)).store_unaligned (right + i);
        }
        for (; i < rendered; ++i)
        {
            const float m = tanhOf (mix[i]);
            const float amp = w.releaseMoving ? v.gain * release[i] : gain;
            left[i] += (m + 0.3f * metal[i]) * amp * v.panLeft;
            right[i] += (m - 0.3f * metal[i]) * amp * v.panRight;
        }
    }
}
}

} // namespace odachron
