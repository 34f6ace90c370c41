// Values typed into a host's parameter field (VST3 asks the plug-in to read them): the texts the
// parameter shows and numbers in its unit or a scaled unit mean what they say, and a value past
// the range stops at its end.
#include "host/BundleHost.h"

#include <gtest/gtest.h>

using bundleHost::Format;

TEST (HostedTypedValues, TheVst3ReadsTypedTextsAsTheParameterShowsThem)
{
    juce::String error;
    auto plugin = bundleHost::load (Format::vst3, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    struct Case
    {
        const char* id;
        const char* typed;
        const char* sameAs; // typed as a plain number in the parameter's unit
    };
    const Case cases[] {
        { "kachiTune", "2.2 kHz", "2200" },
        { "kachiTune", "2200Hz", "2200" },
        { "kachiTune", "9 kHz", "4000" },     // past the top
        { "kachiTune", "-5", "800" },         // below the bottom
        { "kachiDecay", "0.1 s", "100" },
        { "kachiDecay", "120 ms", "120" },
        { "odaikoPan", "L20", "-20" },
        { "odaikoPan", "r 35", "35" },
        { "reverbSize", "60 %", "60" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = bundleHost::findParameter (*plugin, Format::vst3, c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        const float typed = parameter->getValueForText (c.typed);
        const float plain = parameter->getValueForText (c.sameAs);
        EXPECT_NEAR (typed, plain, 1.0e-6f) << c.id << " \"" << c.typed << "\" shows "
                                            << parameter->getText (typed, 64) << ", \"" << c.sameAs
                                            << "\" shows " << parameter->getText (plain, 64);
    }
    // The plain numbers themselves land where the parameter shows them.
    auto* tune = bundleHost::findParameter (*plugin, Format::vst3, "kachiTune");
    ASSERT_NE (tune, nullptr);
    EXPECT_EQ (tune->getText (tune->getValueForText ("800"), 64), tune->getText (0.0f, 64));
    EXPECT_EQ (tune->getText (tune->getValueForText ("4000"), 64), tune->getText (1.0f, 64));
    EXPECT_NE (tune->getText (tune->getValueForText ("2.2 kHz"), 64), tune->getText (tune->getValueForText ("2.2"), 64));
}
