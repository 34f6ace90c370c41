#pragma once

#include <juce_core/juce_core.h>

namespace odachron
{

namespace walkLimits
{
    constexpr int maxDepth = 16;          // folder levels below the root
    constexpr int maxDirectories = 2000;  // folders entered, counting each path to one
    constexpr int maxEntries = 20000;     // names looked at, files and folders
}

/** What a walk found, and what it left out. */
struct FileWalk
{
    juce::Array<juce::File> files;
    /** True when the walk stopped at one of walkLimits before it had seen everything. */
    bool cut = false;
    /** Files and folders left out because their names are not UTF-8: juce::File cannot name
        them, so they could be listed only garbled and never opened. */
    int unreadableNames = 0;
};

/** Every file below root whose name matches wildcard, following symbolic links, skipping the
    folders named in skip (full paths). A link that leads back to a directory the walk is
    already inside is not entered, so cycles end the walk instead of looping; a folder reached
    both directly and through a link is listed under both paths. Files are returned under the
    path through which they were reached. The walk goes no deeper than walkLimits::maxDepth and
    stops after maxDirectories folders or maxEntries names, so no arrangement of links makes it
    take long. */
FileWalk findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard,
                                  const juce::Array<juce::File>& skip = {});

} // namespace odachron
