// Raw parameter values that are not finite, as a broken host or file could leave them: every
// pad still strikes and renders. The sanitizer build's float-cast-overflow check is what makes
// this bite: a NaN or an infinity turned into a sample count is undefined behaviour.
#include "EngineRig.h"

#include <limits>

TEST (NonFiniteParameters, EveryPadStrikesAndRendersWithEveryValueNonFinite)
{
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };
    for (const float value : values)
    {
        EngineRig rig;
        for (auto& parameter : rig.values.all())
            parameter.raw.store (value);
        rig.apply();
        for (int pad = 0; pad < kEnginePads; ++pad)
            rig.engine.triggerPad (pad, 0, true, 1.0f, 0.0f);
        rig.render (2048);
    }
}
