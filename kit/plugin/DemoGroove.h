#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in demo groove: about 30 seconds at 120 bpm that walk through the whole kit. A
    type-1 MIDI file at 960 ticks per quarter note; track 0 holds tempo and metre, track 1 the
    notes on channel 10, in the kit's default note mapping. */
juce::MidiFile demoGrooveMidiFile();

/** The preset the demo is written for: its rolls need pads whose Roll setting is on. */
juce::String demoGroovePreset();
