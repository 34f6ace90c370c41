#pragma once

#include <juce_core/juce_core.h>

/** The XML element inside a state blob as juce::AudioProcessor::copyXmlToBinary frames it (a
    magic number, the text's length, the UTF-8 text and a NUL), parsed through the XML guard.
    nullptr for an empty, foreign or truncated blob, or text the guard refuses. */
std::unique_ptr<juce::XmlElement> xmlFromStateBlob (const void* data, size_t sizeInBytes);
