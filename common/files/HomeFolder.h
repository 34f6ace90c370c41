#pragma once

#include <juce_core/juce_core.h>

namespace common
{
    /** Makes sure a folder of ours exists, creating it and any missing parents, but only where
        the user's home folder exists: a home that is missing (a wrong or stale HOME) is never
        created, nor anything above or in it. True when the folder is there afterwards. */
    bool createFolderInHome (const juce::File& folder);
}
