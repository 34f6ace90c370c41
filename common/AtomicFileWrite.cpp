#include "common/AtomicFileWrite.h"

#include "common/PendingTemporaryFiles.h"

#include <cstdio>

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    // The temporary name ends in ".tmp", so a leftover never looks like one of our files.
    const auto tempFile = target.getSiblingFile (
        "." + target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
        + ".tmp");
    // Registered before the file exists and released after cleanup has deleted it, so an
    // interrupting signal never leaves it behind.
    const pendingTemporaryFiles::Registration pending (tempFile);
    const juce::TemporaryFile cleanup (target, tempFile);

    {
        juce::FileOutputStream out (tempFile);
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;
        const bool written = out.write (data, size);
        out.flush(); // also syncs the file to disk
        if (! written || out.getStatus().failed())
            return false;
    }

    // A short write at flush time (disk full) leaves the stream's status clean: check the size.
    if (tempFile.getSize() != (juce::int64) size)
        return false;

    // rename() replaces an existing target in one step; JUCE's moveFileTo deletes it first.
    return std::rename (tempFile.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream document;
    xml.writeTo (document, {});
    return writeFileAtomically (target, document.getData(), document.getDataSize());
}
