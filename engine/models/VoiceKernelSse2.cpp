// The voice kernels for the x86-64 baseline.
#define VOICE_KERNEL_NAMESPACE voiceKernelSse2
#define VOICE_KERNEL_ARCH xsimd::sse2
#define VOICE_KERNEL_AVX2 0
#include "engine/models/VoiceKernel.inl"
