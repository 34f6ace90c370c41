/*
 * Creates a folder once the home folder is known to exist.
 */
#include "common/files/HomeFolder.h"

namespace common
{
    bool createFolderInHome (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;
        // Checked first because createDirectory also makes missing parents, which could include
        // the home folder.
        if (! juce::File::getSpecialLocation (juce::File::userHomeDirectory).isDirectory())
            return false;
        return folder.createDirectory().wasOk();
    }
}
