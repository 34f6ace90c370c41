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
}

juce::Array<juce::File> findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard)
{
    juce::Array<juce::File> found;
    std::set<std::string> visited;
    juce::Array<juce::File> pending { root };
    const bool ignoreCase = ! juce::File::areFileNamesCaseSensitive();

    while (! pending.isEmpty())
    {
        const auto directory = pending.removeAndReturn (pending.size() - 1);
        const auto real = realPath (directory);
        if (real.empty() || ! visited.insert (real).second)
            continue;

        auto children = directory.findChildFiles (juce::File::findFilesAndDirectories, false);
        children.sort();
        for (const auto& child : children)
        {
            if (child.isDirectory())
                pending.add (child);
            else if (child.existsAsFile() && child.getFileName().matchesWildcard (wildcard, ignoreCase))
                found.add (child);
        }
    }
    return found;
}
