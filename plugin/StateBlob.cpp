#include "plugin/StateBlob.h"

#include "common/files/XmlGuard.h"

std::unique_ptr<juce::XmlElement> xmlFromStateBlob (const void* data, size_t sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr size_t headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    // A text shorter than its declared length was cut off: JUCE's own reader would take the
    // part that is there.
    const size_t length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length == 0 || length > sizeInBytes - headerBytes)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + headerBytes;
    size_t used = length;
    while (used > 0 && text[used - 1] == 0) // a writer that counted the terminating NUL
        --used;
    return parseGuardedXml (text, used);
}
