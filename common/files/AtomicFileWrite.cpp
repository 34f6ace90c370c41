/*
 * Replaces a file's content in one step by taking a single PendingFile through its whole life; XML
 * is first serialised in memory.
 */
#include "common/files/AtomicFileWrite.h"

#include "common/files/PendingFile.h"

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    PendingFile file (target);
    // The first step that fails skips the rest, so commit never runs on incomplete data.
    return file.create() && file.write (data, size) && file.finish() && file.commit();
}

bool writeXmlAtomically (const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream document;
    xml.writeTo (document, {});
    return writeFileAtomically (target, document.getData(), document.getDataSize());
}
