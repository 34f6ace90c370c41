/*
 * Finds and deletes leftover temporary files. The name is tested first, then the kind and age from
 * lstat, and a file is deleted only when it passes all three.
 */
#include "common/files/StaleTemporaryFiles.h"

#include "common/files/TemporaryFileName.h"

#include <sys/stat.h>

namespace staleTemporaryFiles
{
    bool isStale (const juce::File& file, juce::Time now)
    {
        if (! temporaryFileName::isTemporaryName (file.getFileName()))
            return false;
        // lstat: a link named like one of ours is left alone, and so is what it points to.
        struct stat info {};
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return false;
        const auto modified = juce::Time ((juce::int64) info.st_mtime * 1000);
        // A modification time in the future gives a negative age, so such a file is kept.
        return now - modified >= juce::RelativeTime::minutes (minimumAgeMinutes);
    }

    int removeAmong (const juce::Array<juce::File>& files)
    {
        const auto now = juce::Time::getCurrentTime();
        int removed = 0;
        for (const auto& file : files)
            if (isStale (file, now) && file.deleteFile())
                ++removed;
        return removed;
    }

    int removeIn (const juce::File& folder)
    {
        // The pattern only narrows the listing; isStale still decides by the full name.
        return removeAmong (folder.findChildFiles (juce::File::findFiles, false, ".*.tmp"));
    }
}
