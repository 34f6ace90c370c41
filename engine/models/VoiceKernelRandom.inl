// juce::Random's generator as jumps: k steps forwards or backwards as one multiply and add, so
// that a stage can start at any place in the random sequence.
// Part of VoiceKernel.inl, which includes the parts in order.

namespace odachron
{

namespace SIMD_NAMESPACE
{
namespace
{
    // juce::Random's generator: seed -> (multiplier x seed + increment) mod 2^48.
    constexpr uint64_t lcgMultiplier = 0x5deece66dULL;
    constexpr uint64_t lcgIncrement = 11;
    constexpr uint64_t lcgMask = 0xffffffffffffULL;

    /** k steps of the generator as one: seed -> (multiplier x seed + increment) mod 2^48. */
    struct LcgJump
    {
        uint64_t multiplier;
        uint64_t increment;

        constexpr uint64_t apply (uint64_t seed) const noexcept { return (multiplier * seed + increment) & lcgMask; }
    };

    /** The jumps by 0 .. maxChunk steps, forwards (step is one step) or backwards. */
    constexpr std::array<LcgJump, maxChunk + 1> lcgJumps (LcgJump step) noexcept
    {
        std::array<LcgJump, maxChunk + 1> jumps {};
        jumps[0] = { 1, 0 };
        for (size_t k = 0; k < (size_t) maxChunk; ++k)
            jumps[k + 1] = { (step.multiplier * jumps[k].multiplier) & lcgMask,
                             (step.multiplier * jumps[k].increment + step.increment) & lcgMask };
        return jumps;
    }

    constexpr uint64_t inverseMultiplier() noexcept
    {
        uint64_t x = lcgMultiplier; // right to 3 bits; each Newton step doubles them
        for (int i = 0; i < 5; ++i)
            x *= 2 - lcgMultiplier * x;
        return x & lcgMask;
    }

    constexpr auto forwardJumps = lcgJumps ({ lcgMultiplier, lcgIncrement });
    constexpr auto backwardJumps = lcgJumps ({ inverseMultiplier(), (0 - inverseMultiplier() * lcgIncrement) & lcgMask });
    static_assert (((lcgMultiplier * inverseMultiplier()) & lcgMask) == 1);
    static_assert (backwardJumps[3].apply (forwardJumps[3].apply (12345)) == 12345);
}
}

} // namespace odachron
