// The Swell's voice kernel for processors with AVX2. Built with -mavx2 (and no FMA, so that the
// results equal the baseline's); only called after the processor has been asked.
#define SIMD_NAMESPACE voiceKernelAvx2
#define SIMD_ARCH xsimd::avx2
#define SIMD_AVX2 1
#include "engine/models/SwellKernel.inl"
