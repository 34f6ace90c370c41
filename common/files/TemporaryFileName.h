#pragma once

#include <juce_core/juce_core.h>

/** The names of the hidden temporary files our writes keep beside their targets until they
    are complete. The one place that knows the pattern: what writes them and what cleans up
    after a killed program both use it. */
namespace temporaryFileName
{
    /** A fresh hidden name in target's folder: ".odachron-<16 hex digits>.tmp", 30 bytes
        whatever the target is called, so any name the file system allows can be written. */
    juce::File besideTarget (const juce::File& target);

    /** True for a name that besideTarget gives, and for the longer form earlier versions used
        (".<target name>.<up to 16 hex digits>.tmp"). */
    bool isTemporaryName (const juce::String& fileName);
}
