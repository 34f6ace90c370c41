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

    /** Links can make a small tree look huge (two links per level double the paths at every
        level) or reach the whole disk: the walk stops at these bounds. */
    struct Budget
    {
        int directories = walkLimits::maxDirectories;
        int entries = walkLimits::maxEntries;
    };

    /** chain holds the real paths of directory and of every directory above it on the way down
        from the root: entering one of those again would go round a link cycle. */
    void walk (const juce::File& directory, const juce::String& wildcard, bool ignoreCase, int depth,
               std::set<std::string>& chain, Budget& budget, juce::Array<juce::File>& found)
    {
        if (depth > walkLimits::maxDepth || budget.directories <= 0)
            return;
        const auto real = realPath (directory);
        if (real.empty() || ! chain.insert (real).second)
            return;
        --budget.directories;

        juce::Array<juce::File> children;
        for (const auto& entry : juce::RangedDirectoryIterator (directory, false, "*", juce::File::findFilesAndDirectories))
        {
            if (--budget.entries < 0)
                break;
            children.add (entry.getFile());
        }
        children.sort();
        for (const auto& child : children)
        {
            if (child.isDirectory())
                walk (child, wildcard, ignoreCase, depth + 1, chain, budget, found);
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
    Budget budget;
    walk (root, wildcard, ! juce::File::areFileNamesCaseSensitive(), 0, chain, budget, found);
    return found;
}
