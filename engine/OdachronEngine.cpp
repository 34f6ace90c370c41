/*
 * Plays the pads from trigger to output. A trigger starts one or more voices from a shared pool
 * and may arm a roll, which render turns into further hits at sample-accurate times. render cuts
 * each block into chunks that end where the next roll stroke is due; renderChunk then mixes the
 * voices into one stereo buffer per pad, runs each pad's chain, feeds the shared reverb and adds
 * the results to the outputs. Tempo, parameters and one random source are shared by all these
 * steps. prepare must set the sample rate before times and filters come out right.
 */
#include "engine/OdachronEngine.h"

#include "engine/FiniteSamples.h"
#include "engine/models/ModelMath.h"
#include "engine/OutputStage.h"
#include "kit/PadTable.h"

#include <algorithm>
#include <cmath>

static_assert (kEnginePads <= kMaxPads, "the engine's outputs hold at most kMaxPads pads (engine/EngineOutputs.h)");

namespace
{
    namespace LivingSwitch = common::LivingSwitch;
    namespace Master = common::Master;

    // The cast turns a negative pad into a huge number, so one comparison rejects both ends of the
    // range.
    bool isKitPad (int pad) noexcept { return (unsigned int) pad < (unsigned int) kEnginePads; }
}

OdachronEngine::OdachronEngine (juce::int64 seed)
    : random (seed)
{
    const auto& table = padTable();
    // The smaller of the two sizes bounds the loop, so a table longer or shorter than the engine's
    // pads stays within both arrays.
    for (size_t pad = 0; pad < std::min (table.size(), pads.size()); ++pad)
    {
        pads[pad] = defaultPadParams (table[pad]);
        padModels[pad] = table[pad].model;
        padHasRoll[pad] = padHasKind (table[pad], Kind::roll);
    }
}

void OdachronEngine::prepare (double newSampleRate)
{
    // Stored first because the reverb's preparation, and later each hit's times, are worked out
    // from it.
    sampleRate = (float) newSampleRate;
    sharedReverb.prepare (sampleRate, ReverbSettings::of (master));
    reset();
}

// Stops all sound at once, without a fade. Parameters, tempo and the state of the random source
// are kept.
void OdachronEngine::reset()
{
    for (auto& v : voices)
        v.active = false;
    for (auto& r : rolls)
        r.active = false;
    for (auto& c : padChannels)
        c.reset();
    sharedReverb.reset();
}

void OdachronEngine::updateParameters (const ParameterValues& values)
{
    // The look-up allocates, so it is done on the first call only; later calls just load values.
    if (! parameterCache.isResolved())
        parameterCache.resolve (values);

    parameterCache.read (pads, master);
}

void OdachronEngine::triggerPad (int pad, int variant, bool living, float velocity, float semitones)
{
    if (! isKitPad (pad))
        return;

    // The first stroke sounds at once, at accent 1, whether or not a roll follows.
    startHit (pad, living, true, velocity, semitones, 1.0f);

    auto& r = rolls[(size_t) pad];
    if (! padHasRoll[(size_t) pad])
    {
        r.active = false;
        return;
    }
    // The parameter is a float, so it is rounded to the nearest mode. Triggering a pad again with
    // the roll off ends a roll that is still running.
    r.mode = (int32_t) std::lround (pads[(size_t) pad].values[Kind::roll]);
    r.active = r.mode > RollState::off;
    if (r.active)
    {
        r.variant = variant;
        r.velocity = velocity;
        r.semitones = semitones;
        r.elapsedBeats = 0.0;
        // Beats become samples: at 48000 Hz and 120 bpm a beat is 24000 samples, so a first
        // interval of a quarter beat would give 6000.
        r.countdown = (double) sampleRate * 60.0 / tempo * rolls::firstIntervalBeats (r.mode);
    }
}

// Starts one stroke, either from triggerPad or from a roll in render. It draws the stroke's random
// variations once, then sets up a voice per player with its own delay, detune, gain and pan. The
// pad must already be in range.
void OdachronEngine::startHit (int pad, bool living, bool restartCrushFade, float velocity,
                               float semitones, float accent) noexcept
{
    const auto& p = pads[(size_t) pad];
    // Only a trigger restarts the crush fade; roll strokes leave it running, so the crush can
    // build up over the whole roll.
    if (restartCrushFade)
        padChannels[(size_t) pad].samplesSinceStrike = 0.0;

    const float amount = living ? p.values[Kind::living] : 0.0f;
    // Gives an even spread from -scale to +scale. A switched-off variation makes no draw, so the
    // switches also affect which random numbers come later.
    const auto jitter = [this] (float scale) { return scale * (2.0f * random.nextFloat() - 1.0f); };
    const float pitchJitter = p.living[LivingSwitch::pitch] ? jitter (amount) : 0.0f;
    const float toneJitter = p.living[LivingSwitch::tone] ? jitter (amount) : 0.0f;
    const float envelopeJitter = p.living[LivingSwitch::envelope] ? jitter (0.5f * amount) : 0.0f;
    const float timingJitter = p.living[LivingSwitch::timing] ? jitter (amount) : 0.0f;

    const float v = std::clamp (velocity, 0.0f, 1.0f);
    const float s = master[Master::velocity];
    // Sensitivity s blends from a fixed gain of 1 to the full velocity curve: with s 0.7 and v
    // 0.25 the gain is 0.3 + 0.7 * 0.125 = 0.3875.
    const float velocityGain = (1.0f - s) + s * std::pow (v, 1.5f);

    HitShape hit;
    hit.brightness = 0.5f + 0.5f * v;
    hit.toneJitter = toneJitter;
    // The envelope jitter reaches half the living amount, so at an amount of 1 the scale runs from
    // about 0.71 to 1.41.
    hit.envelopeScale = std::exp2 (envelopeJitter);
    const float pitchOffset = semitones + 0.7f * pitchJitter;

    const SynthModel model = padModels[(size_t) pad];
    const bool ensemble = model == SynthModel::membrane || model == SynthModel::woodClick;
    // Models other than these two play a single voice, whatever the pad's players value holds.
    const int players = ensemble ? std::clamp ((int) std::lround (p.values[Kind::players]), 1, 6) : 1;
    const float spread = ensemble ? (1.0f + 0.5f * timingJitter) * p.values[Kind::spread] : 0.0f;
    const float levelGain = outputStage::decibelsToGain (p.values[Kind::level]);
    // Players are not in step, so their power adds up rather than their amplitude: four players
    // get a gain of 0.5 each.
    const float perPlayer = 1.0f / std::sqrt ((float) players);

    for (int i = 0; i < players; ++i)
    {
        Voice& voice = allocateVoice();
        initialiseVoice (voice, pad, model);

        float detune = 0.0f;
        float playerGain = 1.0f;
        float panOffset = 0.0f;
        // Player 0 keeps the exact time, pitch and pan of the stroke; only the others are
        // scattered around it.
        if (i > 0)
        {
            // The spread is in milliseconds: 20 at 48000 Hz delays a player by up to 960 samples.
            voice.delaySamples = modelMath::sampleCount (random.nextFloat() * spread * 0.001f * sampleRate);
            detune = (2.0f * random.nextFloat() - 1.0f) * (0.15f + 0.004f * spread);
            playerGain = 0.7f + 0.3f * random.nextFloat();
            // Integer division pairs the players: 1 and 2 sit 0.25 to either side, 3 and 4 at 0.5,
            // and 5 alone at 0.75.
            const float offset = std::min (0.25f * (float) ((i + 1) / 2), 0.8f);
            panOffset = (i % 2 == 1) ? offset : -offset;
        }

        const float q = std::clamp (p.values[Kind::pan] + panOffset, -1.0f, 1.0f);
        // A balance rather than a pan law: the centre leaves both sides at 1, and q 0.5 halves the
        // left while the right stays at 1.
        voice.panLeft = 1.0f - std::max (q, 0.0f);
        voice.panRight = 1.0f + std::min (q, 0.0f);

        // The hit shape is shared by all players; only this field changes from one to the next.
        hit.pitchOffset = pitchOffset + detune;
        const float modelGain = setUpModel (voice, p, hit);
        voice.gain = modelGain * levelGain * velocityGain * perPlayer * playerGain * accent;
    }

    // A pad with no space leaves the reverb's gate as it is.
    if (p.values[Kind::space] > 0.0f)
        sharedReverb.holdGate (master[Master::reverbGate]);
}

float OdachronEngine::setUpModel (Voice& v, const PadParams& p, const HitShape& hit) noexcept
{
    const ModelContext context { sampleRate, tempo, random };
    switch (v.model)
    {
        case SynthModel::membrane:  return setUpMembrane (v, p, hit, context);
        case SynthModel::woodClick: return setUpWoodClick (v, p, hit, context);
        case SynthModel::impact:    return setUpImpact (v, p, hit, context);
        case SynthModel::swell:     return setUpSwell (v, p, hit, context);
    }
    // Reached only if the model is none of the listed values; the zero gain makes such a voice
    // silent.
    return 0.0f;
}

// Finds a voice but does not mark it as taken, so the caller must set it up before asking for
// another.
Voice& OdachronEngine::allocateVoice() noexcept
{
    for (auto& v : voices)
        if (! v.active)
            return v;

    // All busy: steal the one that has sounded longest, the lowest index on a tie.
    size_t oldest = 0;
    for (size_t i = 1; i < voices.size(); ++i)
        if (voices[i].age > voices[oldest].age)
            oldest = i;
    return voices[oldest];
}

int OdachronEngine::activeVoiceCount() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; });
}

void OdachronEngine::releasePad (int pad)
{
    // The roll goes first, or its next stroke would start new voices after the release.
    stopRoll (pad);
    if (! isKitPad (pad))
        return;
    const float coef = modelMath::decayCoef (0.01f, sampleRate);
    // The voices stay active and fade with the release coefficient instead of being cut off.
    for (auto& v : voices)
        if (v.active && v.pad == pad)
            v.releaseCoef = coef;
}

// Prevents further strokes only; voices already sounding ring on.
void OdachronEngine::stopRoll (int pad)
{
    if (isKitPad (pad))
        rolls[(size_t) pad].active = false;
}

void OdachronEngine::setTempo (double bpm)
{
    // The lower limit keeps the tempo above zero for the divisions by it. A stroke already
    // counting down keeps its time, and the new tempo applies from the next interval.
    tempo = std::clamp (bpm, 20.0, 400.0);
}

void OdachronEngine::render (EngineOutputs& outputs, int numSamples)
{
    // Decaying tails reach denormal values, which are slow to compute; within this scope they are
    // flushed to zero.
    juce::ScopedNoDenormals noDenormals;

    int offset = 0;
    while (offset < numSamples)
    {
        // The pad and send buffers hold chunkSize samples, so no chunk may be longer.
        int chunk = std::min (numSamples - offset, chunkSize);

        for (size_t pad = 0; pad < rolls.size(); ++pad)
        {
            auto& r = rolls[pad];
            if (! r.active)
                continue;
            // Starts at most one stroke per roll in each chunk, always at the chunk's first
            // sample.
            if (r.countdown <= 0.0)
            {
                const auto accent = (float) rolls::strokeAccent (r.mode, r.elapsedBeats);
                startHit ((int) pad, true, false, r.velocity, r.semitones, accent);
                const double interval = rolls::intervalBeats (r.mode, r.elapsedBeats);
                const auto& p = pads[pad];
                const float j = p.living[LivingSwitch::timing] ? p.values[Kind::living] * (2.0f * random.nextFloat() - 1.0f) : 0.0f;
                // Adding, not assigning, carries the rounding over: a countdown of 100.4 gives a
                // chunk of 101 and is left at -0.6, which shortens the next interval so the roll
                // does not drift. The jitter stays within a tenth of the interval while living is
                // at most 1.
                r.countdown += (1.0 + 0.1 * j) * interval * (60.0 / tempo) * sampleRate;
            }
            // Ends the chunk at the nearest stroke of any roll. The minimum of 1 keeps the loop
            // moving even if the countdown is still not positive.
            chunk = std::min (chunk, std::max (1, (int) std::ceil (r.countdown)));
        }

        renderChunk (outputs, offset, chunk);

        const double samplesPerBeat = (double) sampleRate * 60.0 / tempo;
        for (auto& r : rolls)
        {
            if (! r.active)
                continue;
            r.countdown -= chunk;
            r.elapsedBeats += chunk / samplesPerBeat;
        }
        offset += chunk;
    }
}

void OdachronEngine::renderChunk (EngineOutputs& outputs, int offset, int n) noexcept
{
    const auto count = (size_t) n;
    // Only what the last chunks wrote needs clearing: a pad nothing sounded on kept its zeros.
    for (size_t pad = 0; pad < pads.size(); ++pad)
    {
        std::fill_n (scratchLeft[pad].begin(), scratchUsed[pad], 0.0f);
        std::fill_n (scratchRight[pad].begin(), scratchUsed[pad], 0.0f);
        scratchUsed[pad] = 0;
    }
    std::fill_n (sendLeft.begin(), count, 0.0f);
    std::fill_n (sendRight.begin(), count, 0.0f);

    std::array<bool, kEnginePads> padHasVoice {};
    // Left uninitialised: only the first playingCount entries of these three arrays are valid.
    std::array<Voice*, numVoices> playing;
    std::array<float*, numVoices> playingLeft, playingRight;
    int playingCount = 0;
    for (auto& v : voices)
    {
        if (! v.active)
            continue;
        padHasVoice[(size_t) v.pad] = true;
        scratchUsed[(size_t) v.pad] = n;
        playing[(size_t) playingCount] = &v;
        // Voices on the same pad get the same buffers, so the kernel has to add to them rather
        // than overwrite.
        playingLeft[(size_t) playingCount] = scratchLeft[(size_t) v.pad].data();
        playingRight[(size_t) playingCount] = scratchRight[(size_t) v.pad].data();
        ++playingCount;
    }
    int64_t seed = (int64_t) random.getSeed();
    kernels->renderVoices (playing.data(), playingLeft.data(), playingRight.data(), playingCount, n, sampleRate, seed,
                           kernelScratch);
    // The seed goes out to the kernel and back into the source, so hits and voice noise share one
    // random sequence.
    random.setSeed ((juce::int64) seed);

    // A pad whose buffers hold silence and whose chain is at rest would add only zeros to the
    // send and the outputs, so it skips the chain's work, the send and the adds.
    std::array<bool, kEnginePads> padIsSilent {};
    for (size_t pad = 0; pad < pads.size(); ++pad)
    {
        float* left = scratchLeft[pad].data();
        float* right = scratchRight[pad].data();
        padIsSilent[pad] = ! padHasVoice[pad] && chainIsAtRest (padChannels[pad], pads[pad]);
        if (padIsSilent[pad])
        {
            // At rest, the chain turns the silence into silence.
            idlePadChain (padChannels[pad], pads[pad], sampleRate, left, right, n);
            continue;
        }
        processPadChain (padChannels[pad], pads[pad], sampleRate, kernels->saturate, left, right, n);
        // Marked even without a voice, since the chain's filters and held samples can still write
        // a tail that the next chunk must clear.
        scratchUsed[pad] = n;
        // Checked before the send, so a bad value from one pad cannot enter the shared reverb and
        // circulate there.
        if (! finiteSamples::allFinite (left, right, n))
            silencePad (pad);
        const float send = reverbSend (pads[pad]);
        if (send > 0.0f)
        {
            for (size_t i = 0; i < count; ++i)
            {
                sendLeft[i] += left[i] * send;
                sendRight[i] += right[i] * send;
            }
        }
    }

    // The offset is added only to a pointer that exists. The reverb runs only if both of its
    // outputs are given.
    float* reverbLeft = outputs.reverbLeft != nullptr ? outputs.reverbLeft + offset : nullptr;
    float* reverbRight = outputs.reverbRight != nullptr ? outputs.reverbRight + offset : nullptr;
    if (reverbLeft != nullptr && reverbRight != nullptr)
        sharedReverb.process (sendLeft.data(), sendRight.data(), n, reverbLeft, reverbRight, ReverbSettings::of (master));

    // The pads are added to what the outputs already hold, so the caller has to clear them
    // beforehand. A missing output skips the add, though the pad has still fed the reverb.
    for (size_t pad = 0; pad < pads.size(); ++pad)
    {
        if (padIsSilent[pad])
            continue;
        if (outputs.left[pad] != nullptr)
            juce::FloatVectorOperations::add (outputs.left[pad] + offset, scratchLeft[pad].data(), n);
        if (outputs.right[pad] != nullptr)
            juce::FloatVectorOperations::add (outputs.right[pad] + offset, scratchRight[pad].data(), n);
    }
}

void OdachronEngine::silencePad (size_t pad) noexcept
{
    // Something not a number got into the pad's voices or chain: they would hold it for ever.
    // The whole buffer is cleared: a chain at rest may have left one in it past this chunk.
    for (auto& v : voices)
        if (v.active && v.pad == (int32_t) pad)
            v.active = false;
    padChannels[pad].reset();
    scratchLeft[pad].fill (0.0f);
    scratchRight[pad].fill (0.0f);
}

bool OdachronEngine::isActive()
{
    for (const auto& v : voices)
        if (v.active)
            return true;
    // A roll counts as active between strokes, even when no voice is sounding.
    for (const auto& r : rolls)
        if (r.active)
            return true;
    return sharedReverb.reverbEnabled && sharedReverb.isRinging (2.0e-5f);
}
