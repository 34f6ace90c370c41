#pragma once

#include "plugin/KitProcessor.h"
#include "plugin/PlainValue.h"

#include <gtest/gtest.h>

namespace odachron
{

/** Sets a parameter in its own units, the way a host does; a missing ID fails the test. */
inline void setParameter (KitProcessor& processor, const juce::String& id, float value)
{
    ASSERT_NE (processor.valueTreeState.getParameter (id), nullptr) << id;
    setPlainValue (processor.valueTreeState, id, value);
}

} // namespace odachron
