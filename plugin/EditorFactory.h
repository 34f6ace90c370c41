#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KitProcessor;

/** The plug-in window for processor; defined by the editor, so the processor needn't see it. */
juce::AudioProcessorEditor* createKitEditor (KitProcessor& processor);
