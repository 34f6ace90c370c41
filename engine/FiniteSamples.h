#pragma once

#include <cstdint>
#include <cstring>

namespace odachron
{

namespace finiteSamples
{
    /** Whether all n samples of both channels are finite. Looks only at the exponent bits, with
        integer operations the compiler can run a vector at a time: a NaN or an infinity has all
        of them set, and adding one more to such an exponent carries into the sign bit. */
    inline bool allFinite (const float* left, const float* right, int n) noexcept
    {
        uint32_t carried = 0;
        for (int i = 0; i < n; ++i)
        {
            uint32_t l, r;
            std::memcpy (&l, left + i, sizeof l);
            std::memcpy (&r, right + i, sizeof r);
            carried |= ((l & 0x7f800000u) + 0x00800000u) | ((r & 0x7f800000u) + 0x00800000u);
        }
        return (carried & 0x80000000u) == 0;
    }
}

} // namespace odachron
