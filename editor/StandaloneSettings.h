#pragma once

#include <juce_core/juce_core.h>

/** The Standalone's settings file (JUCE's PropertiesFile, which JUCE parses with its own XML
    parser, unguarded), checked before JUCE reads it. A file our guarded parse refuses (hostile,
    broken, too large, not a regular file) is moved aside to the same name with ".broken"
    added, replacing an older one, so the app starts with its defaults and the user keeps the
    file. Returns where the file went, or File() when it stayed (missing, or fine). */
juce::File setAsideUnreadableSettings (const juce::File& settings);
