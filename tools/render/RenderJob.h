#pragma once

#include "CommandLine.h"

#include "plugin/MidiFileEvents.h"

/** The options that midi and demo share. */
std::vector<CommandLine::Option> renderOptions();

/** The sentence every render command's help ends with: the longest render it makes. */
juce::String renderLimitText();

/** Renders a performance as the options ask (preset, rate, block size, tempo, tail, format,
    stems), writes the WAV files and prints a summary unless quiet. Refuses a performance that
    would render longer than maxRenderSeconds, and writes nothing when any sample is not a
    finite number. Returns the exit code. */
int renderPerformance (const MidiFileEvents& performance, const CommandLine& options,
                       const juce::String& defaultPreset);
