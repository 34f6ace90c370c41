#include "editor/ParameterMoves.h"

#include <cstring>

namespace odachron
{

ParameterMoves::ParameterMoves (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    watched.reserve ((size_t) parameters.size());
    for (auto* p : parameters)
    {
        // A float's, a choice's or an int's normalised value is a function of its stored
        // value; any other parameter is read as it is (a bool's normalised value is what it stores).
        auto kind = Kind::normalised;
        if (dynamic_cast<const juce::AudioParameterFloat*> (p) != nullptr)
            kind = Kind::floating;
        else if (dynamic_cast<const juce::AudioParameterChoice*> (p) != nullptr)
            kind = Kind::choice;
        else if (dynamic_cast<const juce::AudioParameterInt*> (p) != nullptr)
            kind = Kind::integer;
        watched.push_back ({ p, kind, 0.0f });
    }
}

float ParameterMoves::valueOf (const Watched& w)
{
    switch (w.kind)
    {
        case Kind::floating: return static_cast<const juce::AudioParameterFloat*> (w.parameter)->get();
        case Kind::choice: return (float) static_cast<const juce::AudioParameterChoice*> (w.parameter)->getIndex();
        case Kind::integer: return (float) static_cast<const juce::AudioParameterInt*> (w.parameter)->get();
        case Kind::normalised: break;
    }
    return w.parameter->getValue();
}

bool ParameterMoves::anyMovedSinceLastLook()
{
    bool moved = ! looked;
    looked = true;
    for (auto& w : watched)
    {
        const float now = valueOf (w);
        // Compared as bits: a value that is not a number counts as moved once, not on every look.
        if (std::memcmp (&now, &w.seen, sizeof (now)) != 0)
        {
            w.seen = now;
            moved = true;
        }
    }
    return moved;
}

} // namespace odachron
