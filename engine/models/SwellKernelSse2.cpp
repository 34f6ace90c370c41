// The Swell's voice kernel for the x86-64 baseline.
#define SIMD_NAMESPACE voiceKernelSse2
#define SIMD_ARCH xsimd::sse2
#define SIMD_AVX2 0
#include "engine/models/SwellKernel.inl"
