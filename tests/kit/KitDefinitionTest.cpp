#include "kit/KitDefinition.h"

#include <gtest/gtest.h>

TEST (KitDefinition, IsBuiltOnceWithEightPads)
{
    const auto& kit = kitDefinition();
    EXPECT_EQ (&kit, &kitDefinition());
    EXPECT_EQ (kit.pads.size(), 8u);
    EXPECT_EQ (kit.pages.size(), 8u);
    EXPECT_EQ (kit.defaultNotes.size(), 45u);
}
