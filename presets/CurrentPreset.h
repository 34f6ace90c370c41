#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

namespace odachron
{

/** The current preset's name and whether its file is still on disk. A host may save or restore
    the plug-in's state on any thread while the editor shows the name, so every read is a copy
    taken under a lock. Never touched on the audio thread. */
class CurrentPreset
{
public:
    struct Value
    {
        juce::String name { "Init" };
        /** False once the preset's file was deleted while its sound stayed loaded. */
        bool onDisk = true;
    };

    Value get() const
    {
        const std::scoped_lock lock (mutex);
        return value;
    }

    void set (const Value& newValue)
    {
        const std::scoped_lock lock (mutex);
        value = newValue;
    }

private:
    mutable std::mutex mutex;
    Value value;
};

} // namespace odachron
