#pragma once

#include <juce_core/juce_core.h>

namespace walkLimits
{
    constexpr int maxDepth = 16;          // folder levels below the root
    constexpr int maxDirectories = 2000;  // folders entered, counting each path to one
    constexpr int maxEntries = 20000;     // names looked at, files and folders
}

/** Every file below root whose name matches wildcard, following symbolic links. A link that
    leads back to a directory the walk is already inside is not entered, so cycles end the walk
    instead of looping; a folder reached both directly and through a link is listed under both
    paths. Files are returned under the path through which they were reached. The walk goes no
    deeper than walkLimits::maxDepth and stops after maxDirectories folders or maxEntries
    names, so no arrangement of links makes it take long. */
juce::Array<juce::File> findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard);
