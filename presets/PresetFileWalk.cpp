#include "presets/PresetFileWalk.h"

#include <filesystem>
#include <set>
#include <string>

namespace odachron
{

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

    struct Walk
    {
        juce::String wildcard;
        bool ignoreCase;
        const juce::Array<juce::File>& skip;
        Budget budget;
        /** The real paths of the directory being read and of every directory above it on the
            way down from the root: entering one of those again would go round a link cycle. */
        std::set<std::string> chain;
        FileWalk result;

        /** The directory's children that juce::File can name, sorted. */
        juce::Array<juce::File> childrenOf (const juce::File& directory)
        {
            juce::Array<juce::File> children;
            std::error_code error;
            const auto options = std::filesystem::directory_options::skip_permission_denied;
            for (std::filesystem::directory_iterator it (directory.getFullPathName().toStdString(), options, error), end;
                 ! error && it != end; it.increment (error))
            {
                if (--budget.entries < 0)
                {
                    result.cut = true;
                    break;
                }
                const std::string name = it->path().filename().native();
                if (! juce::CharPointer_UTF8::isValidString (name.data(), (int) name.size()))
                {
                    ++result.unreadableNames;
                    continue;
                }
                children.add (directory.getChildFile (juce::String::fromUTF8 (name.data(), (int) name.size())));
            }
            children.sort();
            return children;
        }

        void walk (const juce::File& directory, int depth)
        {
            if (depth > walkLimits::maxDepth || budget.directories <= 0)
            {
                result.cut = true;
                return;
            }
            const auto real = realPath (directory);
            if (real.empty() || ! chain.insert (real).second)
                return;
            --budget.directories;

            for (const auto& child : childrenOf (directory))
            {
                if (child.isDirectory())
                {
                    if (! skip.contains (child))
                        walk (child, depth + 1);
                }
                else if (child.existsAsFile() && child.getFileName().matchesWildcard (wildcard, ignoreCase))
                {
                    result.files.add (child);
                }
            }
            chain.erase (real);
        }
    };
}

FileWalk findFilesFollowingLinks (const juce::File& root, const juce::String& wildcard, const juce::Array<juce::File>& skip)
{
    Walk walk { wildcard, ! juce::File::areFileNamesCaseSensitive(), skip, {}, {}, {} };
    walk.walk (root, 0);
    return walk.result;
}

} // namespace odachron
