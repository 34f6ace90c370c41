// Small vector helpers of the voice kernels: partial lanes as floats and doubles, loads and
// stores of whole lane sets, and the sum of a sample's partial vectors.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    /** Float vectors that hold the lanes of doubleVectors double vectors. */
    constexpr int floatVectorsFor (int doubleVectors) { return (doubleVectors * doubleWidth + floatWidth - 1) / floatWidth; }

    template <int FB>
    inline void loadFloats (Floats* out, const float* in) noexcept
    {
        for (int b = 0; b < FB; ++b)
            out[b] = Floats::load_aligned (in + b * floatWidth);
    }

    template <int FB>
    inline void storeFloats (float* out, const Floats* in) noexcept
    {
        for (int b = 0; b < FB; ++b)
            in[b].store_aligned (out + b * floatWidth);
    }

    /** Lane values of DB double vectors as floats, in registers (through memory the narrow
        loads would wait on the wide stores); lanes past them are 0. */
    template <int DB>
    inline void toFloats (Floats* out, const Doubles* in) noexcept
    {
#if SIMD_AVX2
        const __m128 low = _mm256_cvtpd_ps (in[0]);
        const __m128 high = DB > 1 ? _mm256_cvtpd_ps (in[DB > 1 ? 1 : 0]) : _mm_setzero_ps();
        out[0] = _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
#else
        for (int b = 0; 2 * b < DB; ++b)
        {
            const __m128 high = 2 * b + 1 < DB ? _mm_cvtpd_ps (in[2 * b + 1 < DB ? 2 * b + 1 : 0]) : _mm_setzero_ps();
            out[b] = _mm_movelh_ps (_mm_cvtpd_ps (in[2 * b]), high);
        }
#endif
    }

    /** The partial vectors of one sample added together (their lanes still apart). */
    template <int FB>
    inline Floats laneSum (const Floats* partials) noexcept
    {
        Floats sum = partials[0];
        for (int b = 1; b < FB; ++b)
            sum += partials[b];
        return sum;
    }
}
}

} // namespace odachron
