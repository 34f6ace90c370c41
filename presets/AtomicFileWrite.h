#pragma once

#include <juce_core/juce_core.h>

/** Writes xml (with the XML declaration) to a hidden temporary file beside target and renames it
    over target, so target is either the old file or the complete new one. False when anything
    fails; the temporary file is removed then. */
bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target);
