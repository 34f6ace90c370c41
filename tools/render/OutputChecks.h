#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace odachron
{

/** A file a render reads, or one it will write, with what it is for the messages ("the mix",
    "the Kachi stem", "the MIDI file"). */
struct RenderFile
{
    juce::File file;
    juce::String role;
    juce::int64 bytes = 0;         // at most, for an output
    bool folderMadeLater = false;  // an output whose folder the render creates
};

/** Empty when every output can be written: none is the same file as an input or as another
    output (links followed, hard links found), and each target is writable. Otherwise a
    one-line refusal. */
juce::String outputsProblem (const std::vector<RenderFile>& inputs, const std::vector<RenderFile>& outputs);

/** Empty when the file systems the outputs go to have room for all of them at once;
    otherwise a one-line refusal naming the folder, what is needed and what is free. */
juce::String freeSpaceProblem (const std::vector<RenderFile>& outputs);

} // namespace odachron
