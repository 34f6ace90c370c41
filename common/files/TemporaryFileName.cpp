#include "common/files/TemporaryFileName.h"

#include <atomic>
#include <random>

namespace temporaryFileName
{
    namespace
    {
        const juce::String prefix (".odachron-"), suffix (".tmp");
        constexpr int digits = 16;

        bool isHex (const juce::String& text)
        {
            return text.isNotEmpty() && text.containsOnly ("0123456789abcdef");
        }

        // A process-wide random start and a counter, mixed (splitmix64), so names differ
        // between threads and processes without a shared generator.
        juce::uint64 nextNumber()
        {
            static const juce::uint64 start = [] {
                std::random_device device;
                return ((juce::uint64) device() << 32) ^ device();
            }();
            static std::atomic<juce::uint64> counter { 0 };
            auto z = start + 0x9e3779b97f4a7c15ull * (counter.fetch_add (1) + 1);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        }
    }

    juce::File besideTarget (const juce::File& target)
    {
        return target.getSiblingFile (prefix + juce::String::toHexString ((juce::int64) nextNumber()).paddedLeft ('0', digits)
                                      + suffix);
    }

    bool isTemporaryName (const juce::String& fileName)
    {
        if (! fileName.startsWithChar ('.') || ! fileName.endsWith (suffix))
            return false;
        const auto stem = fileName.dropLastCharacters (suffix.length());
        if (stem.startsWith (prefix) && stem.length() == prefix.length() + digits)
            return isHex (stem.substring (prefix.length()));
        // The earlier form: the target's name, a dot and the hex of a random 64-bit number.
        const auto dot = stem.lastIndexOfChar ('.');
        const auto hex = stem.substring (dot + 1);
        return dot > 1 && hex.length() <= digits && isHex (hex);
    }
}
