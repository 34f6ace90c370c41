#pragma once

#include <juce_core/juce_core.h>

/** Every file below root whose name matches wildcard, following symbolic links. Each directory
    is entered once, by its real path, so links that lead back into the tree end the walk
    instead of looping. Files are returned under the path through which they were reached. */
juce::Array<juce::File> findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard);
