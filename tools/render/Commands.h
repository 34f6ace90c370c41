#pragma once

#include <juce_core/juce_core.h>

namespace odachron
{

/** One subcommand of odachron-render: its arguments (after the subcommand name) in, exit code out. */
using CommandFunction = int (*) (const juce::StringArray& args);

int runHitCommand (const juce::StringArray& args);
int runMidiCommand (const juce::StringArray& args);
int runDemoCommand (const juce::StringArray& args);
int runPresetsCommand (const juce::StringArray& args);
int runPadsCommand (const juce::StringArray& args);
int runParamsCommand (const juce::StringArray& args);
int runSnapshotCommand (const juce::StringArray& args);

} // namespace odachron
