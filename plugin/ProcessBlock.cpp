/*
 * Turns a block of host MIDI and editor requests into audio. processBlock first brings the
 * engine's parameters, tempo and mutes up to date, then cuts the block at each event that has an
 * effect: renderPiece renders up to the event's sample, and only then does the event act.
 * routeOutputs decides beforehand which channels each pad and the reverb write to. Gain and soft
 * clipping come last, over the whole buffer.
 */
#include "plugin/KitProcessor.h"

namespace odachron
{

namespace
{
    constexpr double fallbackTempo = 120.0;
    constexpr double slowestTempo = 20.0;

    bool isOn (const std::atomic<float>* value) noexcept { return value->load() > 0.5f; }
}

void KitProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    makeRoomForBlock (buffer);
    const int numSamples = buffer.getNumSamples();
    // Without a usable rate the block is silent and its events are not played.
    if (! rateIsUsable.load())
    {
        buffer.clear();
        return;
    }
    keepWrapperStorage (buffer, midiMessages);

    engine->updateParameters (liveValues);
    engine->setTempo (hostTempo());
    // The host's buffer may arrive with old samples, which a channel without any output routed to
    // it would pass on.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), numSamples);

    // Mutes are read before the events, since playNoteEvent relies on padMuted being current for
    // this block.
    actOnMutes();
    takeEditorRequests();
    const auto outputs = routeOutputs (buffer);

    int renderedUpTo = 0;
    int eventsTaken = 0;
    for (const auto metadata : midiMessages)
    {
        // Every event counts towards the limit, including kinds ignored below.
        if (++eventsTaken > maxMidiEventsPerBlock)
        {
            droppedEvents.fetch_add (midiMessages.getNumEvents() - maxMidiEventsPerBlock);
            break;
        }
        const auto event = MidiEvent::classify (metadata.data, metadata.numBytes);
        if (event.kind == MidiEvent::Kind::other)
            continue;

        const int pos = metadata.samplePosition;
        // Time only moves forward and stays in the block: with 100 samples rendered, an event at
        // 80 acts at 100, and in a block of 512 one at 600 acts at 512.
        const int end = renderedUpTo > pos ? renderedUpTo : std::min (pos, numSamples);

        if (event.kind == MidiEvent::Kind::allOff)
        {
            renderPiece (outputs, renderedUpTo, end);
            for (int p = 0; p < numPads(); ++p)
                engine->stopRoll (p);
            renderedUpTo = end;
            continue;
        }

        // Learning comes before the lookup, so a learned note outside the keys range already plays
        // its new pad.
        if (event.kind == MidiEvent::Kind::noteOn)
            learnNote (event.note);

        // Looked up before rendering, so an unmapped note does not split the block.
        const auto target = resolveNote (event.note);
        if (target.pad < 0)
            continue;

        renderPiece (outputs, renderedUpTo, end);
        playNoteEvent (event, target);
        renderedUpTo = end;
    }
    renderPiece (outputs, renderedUpTo, numSamples);

    outputGain.setTargetValue (outputStage::decibelsToGain (engine->masterValues()[common::Master::output]));
    applyOutputStage (buffer, numSamples);
}

double KitProcessor::hostTempo() const
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm > slowestTempo ? *bpm : fallbackTempo;
    return fallbackTempo;
}

void KitProcessor::actOnMutes()
{
    for (int p = 0; p < numPads(); ++p)
    {
        padMuted[(size_t) p] = isOn (muteValues[(size_t) p]);
        // Released only on the change from unmuted to muted, not again in each block the mute
        // lasts.
        if (padMuted[(size_t) p] && ! padWasMuted[(size_t) p])
            engine->releasePad (p);
        padWasMuted[(size_t) p] = padMuted[(size_t) p];
    }
}

void KitProcessor::takeEditorRequests()
{
    // The exchange takes and clears the mask in one step, so a press arriving meanwhile is kept
    // for the next block.
    const uint32_t presses = padPressMask.exchange (0u);
    for (int p = 0; p < numPads(); ++p)
    {
        if ((presses >> (p % 32)) & 1u)
        {
            engine->triggerPad (p, 0, true, 0.9f, 0.0f);
            hitCounters[(size_t) p].fetch_add (1);
        }
    }

    // Handled after the presses: a pad pressed and released within one block is triggered first
    // and then stopped, where the reverse order would leave a roll running.
    const uint32_t releases = padReleaseMask.exchange (0u);
    for (int p = 0; p < numPads(); ++p)
        if ((releases >> (p % 32)) & 1u)
            engine->stopRoll (p);
}

int KitProcessor::routedChannel (bool ownOutputOn, int busIndex, int numChannels) const
{
    if (! ownOutputOn)
        return 0;
    // A bus with no channels of its own to offer falls back to Main at channel 0.
    const int first = busFirstChannel (busIndex, numChannels);
    return first > 0 ? first : 0;
}

EngineOutputs KitProcessor::routeOutputs (juce::AudioBuffer<float>& buffer) const
{
    EngineOutputs outputs;
    const int numChannels = buffer.getNumChannels();
    // Without a stereo main output there is nowhere to play: every pointer stays null and
    // nothing is rendered.
    if (numChannels < 2)
        return outputs;

    for (int p = 0; p < numPads(); ++p)
    {
        // Main is bus 0, so pad 2 belongs to bus 3, and the reverb follows the last pad.
        const int c = routedChannel (isOn (ownOutValues[(size_t) p]), p + 1, numChannels);
        outputs.left[p] = buffer.getWritePointer (c);
        outputs.right[p] = buffer.getWritePointer (c + 1);
    }
    const int c = routedChannel (isOn (reverbOwnOutValue), numPads() + 1, numChannels);
    outputs.reverbLeft = buffer.getWritePointer (c);
    outputs.reverbRight = buffer.getWritePointer (c + 1);
    return outputs;
}

void KitProcessor::renderPiece (const EngineOutputs& outputs, int from, int to)
{
    // routeOutputs sets all the pointers or none, so the reverb's pointer answers for the pads
    // too.
    if (to <= from || outputs.reverbLeft == nullptr)
        return;

    // Offsets count from the block's start, so they are added to a copy and the caller's pointers
    // stay put for the next piece.
    EngineOutputs piece = outputs;
    for (int p = 0; p < numPads(); ++p)
    {
        piece.left[p] += from;
        piece.right[p] += from;
    }
    piece.reverbLeft += from;
    piece.reverbRight += from;
    engine->render (piece, to - from);
}

void KitProcessor::learnNote (int note)
{
    const int pad = learnPad.load();
    if (pad < 0 || pad >= numPads() || note < 0 || note > 127)
        return;
    // Replaces whatever the note played before. learnPad is left set, so later notes are learned
    // as well.
    noteMap[(size_t) note].exchange (noteEntry::pack (pad, 0, 0));
    noteMapVersion.fetch_add (1);
}

void KitProcessor::playNoteEvent (const MidiEvent& event, const NoteTarget& target)
{
    // Note-offs come before the mute check, so a roll can still be ended on a muted pad.
    if (event.kind == MidiEvent::Kind::noteOff)
    {
        engine->stopRoll (target.pad);
        return;
    }
    if (padMuted[(size_t) target.pad])
        return;
    // Velocity is scaled to 0..1: 127 gives 1.0 and 64 about 0.5.
    engine->triggerPad (target.pad, target.variant, true, (float) event.velocity / 127.0f,
                        (float) target.semitones);
    hitCounters[(size_t) target.pad].fetch_add (1);
}

void KitProcessor::applyOutputStage (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int numChannels = buffer.getNumChannels();

    // A settled gain is one value for the whole block, so each channel can be processed in one
    // call.
    if (! outputGain.isSmoothing())
    {
        const float g = outputGain.getTargetValue();
        for (int ch = 0; ch < numChannels; ++ch)
            outputStage::applyGainAndClip (buffer.getWritePointer (ch), numSamples, g);
        return;
    }

    auto* const* channels = buffer.getArrayOfWritePointers();
    for (int i = 0; i < numSamples; ++i)
    {
        // Advanced once per sample, not per channel; otherwise the channels would get different
        // gains and the ramp would end too early.
        const float g = outputGain.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] = outputStage::softClip (channels[ch][i] * g);
    }
}

} // namespace odachron
