#pragma once

#include <cstdint>

namespace odachron
{

/** What a MIDI note plays: a pad (-1 = nothing), a variant and a transposition. */
struct NoteTarget
{
    int pad = -1;
    int variant = 0;
    int semitones = 0;
};

/** Keys mode's range and root until the user or a saved mapping changes them. */
namespace keysDefaults
{
    constexpr int32_t low = 60;
    constexpr int32_t high = 84;
    constexpr int32_t root = 60;
}

/** A note-map entry packs pad + 1 (bits 0..7), the variant (8..15) and semitones + 128 (16..23). */
namespace noteEntry
{
    constexpr uint32_t pack (int pad, int variant, int semitones) noexcept
    {
        return ((uint32_t) (pad + 1) & 0xffu)
             | (((uint32_t) variant << 8) & 0xff00u)
             | ((((uint32_t) semitones & 0xffu) << 16) ^ 0x800000u);
    }

    constexpr int padPlusOne (uint32_t entry) noexcept { return (int) (entry & 0xffu); }

    constexpr NoteTarget unpack (uint32_t entry) noexcept
    {
        if (padPlusOne (entry) == 0)
            return {};
        return { padPlusOne (entry) - 1, (int) ((entry >> 8) & 0xffu), (int) ((entry >> 16) & 0xffu) - 128 };
    }
}

} // namespace odachron
