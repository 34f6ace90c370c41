#include "presets/PresetFileWalk.h"

#include <filesystem>
#include <set>
#include <string>

namespace
{
    std::string realPath (const juce::File& directory)
    {
        std::error_code error;
        const auto path = std::filesystem::canonical (directory.getFullPathName().toStdString(), error);
        return error ? std::string() : path.string();
    }

    /** chain holds the real paths of directory and of every directory above it on the way down
        from the root: entering one of those again would go round a link cycle. */
    void walk (const juce::File& directory, const juce::String& wildcard, bool ignoreCase,
               std::set<std::string>& chain, juce::Array<juce::File>& found)
    {
        const auto real = realPath (directory);
        if (real.empty() || ! chain.insert (real).second)
            return;

        auto children = directory.findChildFiles (juce::File::findFilesAndDirectories, false);
        children.sort();
        for (const auto& child : children)
        {
            if (child.isDirectory())
                walk (child, wildcard, ignoreCase, chain, found);
            else if (child.existsAsFile() && child.getFileName().matchesWildcard (wildcard, ignoreCase))
                found.add (child);
        }
        chain.erase (real);
    }
}

juce::Array<juce::File> findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard)
{
    juce::Array<juce::File> found;
    std::set<std::string> chain;
    walk (root, wildcard, ! juce::File::areFileNamesCaseSensitive(), chain, found);
    return found;
}
