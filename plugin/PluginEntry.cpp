/*
 * Hands the plugin wrapper a new KitProcessor, which the caller owns.
 */
#include "plugin/KitProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KitProcessor();
}
