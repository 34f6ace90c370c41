#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

/** Beats the Swell rises for at each of its Length choices, "1 beat" to "4 bars". */
constexpr std::array<int, 5> swellRiseBeatsByLength { 1, 2, 4, 8, 16 };

/** The rise in beats for a Length choice index; indices outside the choices take the nearest. */
constexpr int swellRiseBeatsForLength (int lengthIndex) noexcept
{
    const int last = (int) swellRiseBeatsByLength.size() - 1;
    return swellRiseBeatsByLength[(size_t) std::clamp (lengthIndex, 0, last)];
}
