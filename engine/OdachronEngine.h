#pragma once

#include "engine/KitEngine.h"
#include "engine/models/Models.h"
#include "engine/chain/PadChain.h"
#include "engine/parameters/ParameterCache.h"
#include "engine/voices/RollState.h"
#include "engine/voices/VoiceKernels.h"

#include <array>

/** The taiko kit's engine: a pool of voices played by hits and rolls, four drum models, a
    character chain per pad and the shared reverb. Reads the kit only through the pad table. */
class OdachronEngine : public KitEngine
{
public:
    static constexpr int numVoices = 64;
    static constexpr int chunkSize = 256;

    explicit OdachronEngine (juce::int64 seed);

    void prepare (double sampleRate) override;
    void reset() override;
    void updateParameters (const ParameterValues& values) override;
    using KitEngine::updateParameters;
    void triggerPad (int pad, int variant, bool living, float velocity, float semitones) override;
    void releasePad (int pad) override;
    void stopRoll (int pad) override;
    void setTempo (double bpm) override;
    void render (EngineOutputs& outputs, int numSamples) override;
    bool isActive() override;

    // Read-only views of the engine's state, for inspection.
    const Voice& voice (int index) const noexcept { return voices[(size_t) index]; }
    const RollState& roll (int pad) const noexcept { return rolls[(size_t) pad]; }
    const PadChannelState& padChannel (int pad) const noexcept { return padChannels[(size_t) pad]; }
    const PadParams& padParams (int pad) const noexcept { return pads[(size_t) pad]; }
    int activeVoiceCount() const noexcept;
    double currentTempo() const noexcept { return tempo; }
    juce::Random& randomSource() noexcept { return random; }

private:
    void startHit (int pad, bool living, bool restartCrushFade, float velocity, float semitones, float accent) noexcept;
    Voice& allocateVoice() noexcept;
    float setUpModel (Voice& v, const PadParams& p, const HitShape& hit) noexcept;
    void renderChunk (EngineOutputs& outputs, int offset, int n) noexcept;
    /** Ends the pad's voices and clears its chain and its buffers. */
    void silencePad (size_t pad) noexcept;

    std::array<PadParams, kEnginePads> pads;
    std::array<Voice, numVoices> voices;
    std::array<RollState, kEnginePads> rolls;
    std::array<PadChannelState, kEnginePads> padChannels;
    std::array<std::array<float, chunkSize>, kEnginePads> scratchLeft {};
    std::array<std::array<float, chunkSize>, kEnginePads> scratchRight {};
    std::array<int, kEnginePads> scratchUsed {}; // samples of each pad's pair that may not be zero
    std::array<float, chunkSize> sendLeft {};
    std::array<float, chunkSize> sendRight {};
    ParameterCache parameterCache;
    float sampleRate = 48000.0f;
    double tempo = 120.0;
    juce::Random random;
    VoiceKernelScratch kernelScratch;

    // Fixed by the pad table at construction.
    std::array<SynthModel, kEnginePads> padModels {};
    std::array<bool, kEnginePads> padHasRoll {};
};
