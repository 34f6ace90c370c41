#pragma once

#include <juce_core/juce_core.h>

/** Our own temporaries left behind by a program that was killed during a write (kill -9, a
    crash, a power cut): hidden files named as temporaryFileName names them. A start removes
    them from the folders it writes into. */
namespace staleTemporaryFiles
{
    /** A write in progress in another instance is never this old. */
    constexpr int minimumAgeMinutes = 5;

    /** True for a regular file (not a link) named as our temporaries are, last modified at
        least minimumAgeMinutes before now. */
    bool isStale (const juce::File& file, juce::Time now);

    /** Deletes the stale temporaries among files; returns how many. */
    int removeAmong (const juce::Array<juce::File>& files);

    /** Deletes the stale temporaries directly inside folder; returns how many. */
    int removeIn (const juce::File& folder);
}
