// The transpose of a square of vectors (rows become columns), in the instruction set of the
// body that includes it (see engine/simd/EngineKernels.h). Written with the instruction set's
// own shuffles: xsimd 8.1 has none.
#if ! defined (SIMD_NAMESPACE) || ! defined (SIMD_ARCH) || ! defined (SIMD_AVX2)
 #error "define SIMD_NAMESPACE, SIMD_ARCH and SIMD_AVX2 before including this file"
#endif

#include <xsimd/xsimd.hpp>

#include <immintrin.h>

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    // Through a name: clang reads "xsimd::batch<...> (&r)[...]" as a cast, not a parameter.
    using TransposedFloats = xsimd::batch<float, SIMD_ARCH>;

    /** r[c][k] ends up in r[k][c]: width vectors of width floats. */
    inline void transpose (TransposedFloats (&r)[TransposedFloats::size]) noexcept
    {
#if SIMD_AVX2
        __m256 t[8], u[8];
        for (int j = 0; j < 4; ++j)
        {
            t[2 * j] = _mm256_unpacklo_ps (r[2 * j], r[2 * j + 1]);
            t[2 * j + 1] = _mm256_unpackhi_ps (r[2 * j], r[2 * j + 1]);
        }
        for (int j = 0; j < 2; ++j)
        {
            u[4 * j] = _mm256_shuffle_ps (t[4 * j], t[4 * j + 2], 0x44);
            u[4 * j + 1] = _mm256_shuffle_ps (t[4 * j], t[4 * j + 2], 0xee);
            u[4 * j + 2] = _mm256_shuffle_ps (t[4 * j + 1], t[4 * j + 3], 0x44);
            u[4 * j + 3] = _mm256_shuffle_ps (t[4 * j + 1], t[4 * j + 3], 0xee);
        }
        for (int j = 0; j < 4; ++j)
        {
            r[j] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x20);
            r[j + 4] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x31);
        }
#else
        __m128 r0 = r[0], r1 = r[1], r2 = r[2], r3 = r[3];
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        r[0] = r0;
        r[1] = r1;
        r[2] = r2;
        r[3] = r3;
#endif
    }
}
}

} // namespace odachron
