#pragma once

#include <juce_core/juce_core.h>

namespace odachron
{

namespace common
{
    /** Returns a NUL-terminated copy of text that lives until the process ends; equal texts
        give the same pointer. Safe to call from any thread. */
    const char* internId (const juce::String& text);
}

} // namespace odachron
