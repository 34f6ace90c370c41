#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace odachron
{

/** Tells cheaply whether any of a processor's parameters moved since the last look: it compares
    each parameter's stored value (one atomic load) with the one it saw, where reading the
    normalised values costs a range conversion each. Message thread only. */
class ParameterMoves
{
public:
    explicit ParameterMoves (const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** True when any value differs from the last call's, and on the first call. */
    bool anyMovedSinceLastLook();

private:
    enum class Kind { floating, choice, integer, normalised };
    struct Watched
    {
        const juce::AudioProcessorParameter* parameter;
        Kind kind;
        float seen;
    };
    static float valueOf (const Watched& w);

    std::vector<Watched> watched;
    bool looked = false;
};

} // namespace odachron
