#pragma once

#include <cstdint>

/** One pad's tempo-synced roll: which kind, what each stroke plays, and when the next is due. */
struct RollState
{
    enum Mode : int32_t { off = 0, eighths = 1, sixteenths = 2, thirtySeconds = 3, build = 4 };

    bool active = false;
    int32_t mode = off;
    int32_t variant = 0;
    float velocity = 0.0f;
    float semitones = 0.0f;
    double countdown = 0.0;    // samples until the next stroke
    double elapsedBeats = 0.0; // beats since the roll started
};

namespace rolls
{
    /** The interval before the first stroke, in beats. */
    double firstIntervalBeats (int32_t mode) noexcept;

    /** The interval after a stroke played elapsedBeats into the roll, in beats. Build shrinks
        from an eighth to a thirty-second over 8 beats. */
    double intervalBeats (int32_t mode, double elapsedBeats) noexcept;

    /** Loudness of a stroke: 0.45 at the roll's start rising to 1 after 4 beats (8 for build). */
    double strokeAccent (int32_t mode, double elapsedBeats) noexcept;
}
