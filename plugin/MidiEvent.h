#pragma once

#include <cstdint>

namespace odachron
{

/** The part of a raw MIDI event that block processing acts on, read straight from its bytes so
    that nothing is copied or allocated on the audio thread. */
struct MidiEvent
{
    enum class Kind { other, noteOn, noteOff, allOff };

    Kind kind = Kind::other;
    int note = 0;
    int velocity = 0;

    /** Note on (a velocity of 0 counts as note off), note off, all notes off (controller 123)
        or all sound off (controller 120), on any channel. Anything else, and events too short
        to carry their data bytes, are Kind::other. */
    static MidiEvent classify (const uint8_t* data, int numBytes) noexcept
    {
        if (data == nullptr || numBytes < 3)
            return {};
        const int type = data[0] & 0xf0;
        const int first = data[1], second = data[2];
        if (type == 0x90)
            return { second > 0 ? Kind::noteOn : Kind::noteOff, first, second };
        if (type == 0x80)
            return { Kind::noteOff, first, second };
        if (type == 0xb0 && (first == 123 || first == 120))
            return { Kind::allOff, 0, 0 };
        return {};
    }
};

} // namespace odachron
