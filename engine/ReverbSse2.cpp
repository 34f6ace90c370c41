// The reverb's vector stages for the x86-64 baseline.
#define REVERB_STAGES_NAMESPACE reverbSse2
#define REVERB_STAGES_ARCH xsimd::sse2
#include "engine/ReverbStages.h"
