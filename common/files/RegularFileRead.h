#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The whole content of a regular file of at most maxBytes (a link to one counts), or nullopt.
    A FIFO, socket, device or directory is refused without blocking: the file is opened
    non-blocking and checked by its open descriptor, so it cannot be swapped in between. */
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);
