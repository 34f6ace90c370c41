#pragma once

#include "CommandLine.h"

#include "plugin/MidiFileEvents.h"

/** The options that midi and demo share. */
std::vector<CommandLine::Option> renderOptions();

/** Renders a performance as the options ask (preset, rate, block size, tempo, tail, format,
    stems), writes the WAV files and prints a summary unless quiet. Returns the exit code. */
int renderPerformance (const MidiFileEvents& performance, const CommandLine& options,
                       const juce::String& defaultPreset);
