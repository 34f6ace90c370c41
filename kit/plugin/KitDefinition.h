#pragma once

#include "kit/PadTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class KitEngine;

// What the editor shows of the kit: its pads and their control pages.
struct PadInfo
{
    juce::String name;
    juce::Colour colour;
    int32_t defaultNote = 0;
    const char* muteParamId = "";
    const char* ownOutParamId = "";
    int32_t page = 0;
};

struct ToggleItem
{
    const char* paramId = "";
    juce::String label;
};

struct ControlSpec
{
    enum : int32_t { knob = 0, choiceBox = 1, toggleButton = 2, knobWithTargets = 3 };

    int32_t kind = knob;
    const char* paramId = "";
    juce::String label;
    juce::String tooltip;
    std::vector<ToggleItem> targets;
};

struct GroupSpec
{
    juce::String title;
    std::vector<ControlSpec> controls;
};

struct PageSpec
{
    std::vector<std::vector<GroupSpec>> rows;
    juce::Colour colour;
};

/** The one immutable description of the instrument that the generic machinery plays. It
    composes the kit's data (kit/PadTable.h) with the plug-in's parameter layout and the engine
    factory, so it belongs to the plug-in layer. */
struct KitDefinition
{
    juce::String name;
    juce::String presetExtension;
    juce::String unitNoun;
    std::vector<PadInfo> pads;
    std::vector<DefaultNote> defaultNotes;
    std::vector<PageSpec> pages;
    std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layoutFactory;
    std::function<std::unique_ptr<KitEngine> (juce::int64 seed)> engineFactory;
    std::vector<FactoryPreset> factoryPresets;
    int32_t factoryPresetVersion = 1;
    int32_t padsPerRow = 5;
    double tailSeconds = 4.0;
};

/** The kit record, built on first call; every call returns the same object. */
const KitDefinition& kitDefinition();
