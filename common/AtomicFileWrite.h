#pragma once

#include <juce_core/juce_core.h>

/** Writes size bytes of data to a hidden temporary file beside target and renames it over
    target, so target is either the old file or the complete new one. False when anything fails;
    the temporary file is removed then, and also when a program that asked for it
    (pendingTemporaryFiles::removeOnInterrupt) is interrupted during the write. */
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

/** The same for an XML document, written with the XML declaration. */
bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target);
