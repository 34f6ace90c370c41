/*
 * Computes stroke spacing and loudness from the mode and the beats elapsed, keeping no state.
 */
#include "engine/voices/RollState.h"

#include <algorithm>
#include <cmath>

namespace rolls
{
    double firstIntervalBeats (int32_t mode) noexcept
    {
        switch (mode)
        {
            case RollState::thirtySeconds: return 0.125;
            case RollState::sixteenths:    return 0.25;
            default:                       return 0.5;
        }
    }

    double intervalBeats (int32_t mode, double elapsedBeats) noexcept
    {
        // At 4 beats the exponent is -1, giving 0.25; min holds it at 0.125 from beat 8 on.
        if (mode == RollState::build)
            return 0.5 * std::pow (2.0, -2.0 * std::min (0.125 * elapsedBeats, 1.0));
        return firstIntervalBeats (mode);
    }

    double strokeAccent (int32_t mode, double elapsedBeats) noexcept
    {
        const double swellBeats = mode == RollState::build ? 8.0 : 4.0;
        // Two beats into a sixteenths roll: 0.5 * 0.55 + 0.45 = 0.725.
        return std::min (elapsedBeats / swellBeats, 1.0) * 0.55 + 0.45;
    }
}
