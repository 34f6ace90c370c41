#include "editor/StandaloneSettings.h"

#include "common/files/XmlGuard.h"

juce::File setAsideUnreadableSettings (const juce::File& settings)
{
    if (! settings.exists() && ! settings.isSymbolicLink())
        return {};
    if (parseGuardedXmlFile (settings) != nullptr)
        return {};

    const auto brokenFile = settings.getSiblingFile (settings.getFileName() + ".broken");
    if (brokenFile.isDirectory())
        brokenFile.deleteRecursively();
    // rename(2) replaces a file in its way, and moves a link, a FIFO or a folder as it is.
    if (std::rename (settings.getFullPathName().toRawUTF8(), brokenFile.getFullPathName().toRawUTF8()) != 0)
        return {};
    return brokenFile;
}
