#pragma once

#include <juce_core/juce_core.h>

/** Writes size bytes of data to target through a PendingFile, so target is either the old file
    or the complete new one: links are written through, a target that is not a regular file is
    refused, a replaced file keeps its permissions. False when anything fails; the temporary
    file is removed then, and also when a program that asked for it
    (pendingTemporaryFiles::removeOnInterrupt) is interrupted during the write. */
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

/** The same for an XML document, written with the XML declaration. */
bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target);
