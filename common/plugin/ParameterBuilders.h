/*
 * Declares the builders that append one JUCE parameter each to a ParameterList. addParameter is
 * the entry for table rows and calls the typed builders, which can also be called directly. The
 * list owns its parameters until they are moved into a layout.
 */
#pragma once

#include "common/ParameterScheme.h"
#include "kit/KitTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace common
{
    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;
    using ValueToText = std::function<juce::String (float value, int maximumLength)>;

    /** A float parameter with its unit label and value text. */
    void floatParameter (ParameterList& params, const char* id, const juce::String& name,
                         juce::NormalisableRange<float> range, float defaultValue,
                         const juce::String& label, ValueToText toText);

    /** A float parameter whose text is "[+]value[ suffix]". */
    void number (ParameterList& params, const char* id, const juce::String& name,
                 juce::NormalisableRange<float> range, float defaultValue, const char* suffix,
                 int decimals, bool showPlus);

    juce::NormalisableRange<float> normalisable (ValueRange range);

    /* Takes no range: percentRange() supplies it, and the text has no decimals. */
    void percent (ParameterList& params, const char* id, const juce::String& name, float defaultValue);
    /* Takes no range either; the implementation fixes it. */
    void decibels (ParameterList& params, const char* id, const juce::String& name, float defaultValue);
    /* min, max and defaultValue are in milliseconds, also where the range's step is below one. */
    void milliseconds (ParameterList& params, const char* id, const juce::String& name,
                       float min, float max, float defaultValue, float skew);
    /* topText, if given, replaces the number from max - 1 upwards; it is copied, so it need not
       outlive the call. */
    void hertz (ParameterList& params, const char* id, const juce::String& name,
                float min, float max, float defaultValue, float skew, const char* topText = nullptr);
    void toggle (ParameterList& params, const char* id, const juce::String& name, bool defaultValue);
    /* defaultIndex counts from 0. */
    void choice (ParameterList& params, const char* id, const juce::String& name,
                 const juce::StringArray& choices, int defaultIndex);

    /** The parameter a description row gives, built as its type says. */
    void addParameter (ParameterList& params, const char* id, const juce::String& name, const ParamSpec& spec,
                       float defaultValue);
}
