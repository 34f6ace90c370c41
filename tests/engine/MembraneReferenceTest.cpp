// A naive membrane drum written out from the sound's definition, played against the engine:
// the same seed must give the same samples, with Living and a second player drawing from the
// one random source in their order and the voices rendering chunk by chunk in pool order.
// At 44.1 kHz, the rate the noise levels are defined at.
#include "EngineRig.h"

namespace odachron
{

namespace
{
    constexpr float sr = 44100.0f;
    constexpr float pi = 3.14159265358979f;

    // A two-integrator filter: set fixes the coefficients, and tick carries ic1 and ic2 from
    // sample to sample. Calling set again keeps those two states.
    struct Filter
    {
        float k = 0, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;

        void set (float fc, float damping)
        {
            // The upper clamp, 19845 Hz here, keeps the argument of tanf at 0.45 pi, below the
            // pole at pi / 2.
            const float cutoff = fc < 10.0f ? 10.0f : std::min (fc, 0.45f * sr);
            const float g = tanf (pi * cutoff / sr);
            k = damping;
            a1 = 1.0f / (1.0f + g * (g + damping));
            a2 = a1 * g;
            a3 = a2 * g;
        }

        // Returns { low-pass, band-pass }.
        std::pair<float, float> tick (float x)
        {
            const float d = x - ic2;
            const float bp = a1 * ic1 + a2 * d;
            const float lp = ic2 + a2 * ic1 + a3 * d;
            ic1 = 2.0f * bp - ic1;
            ic2 = 2.0f * lp - ic2;
            // The raw band-pass peaks at 1 / k, so the factor k brings its gain at the cutoff to
            // one whatever the damping.
            return { lp, k * bp };
        }
    };

    // The factor per sample for a fall of 60 dB in the given time, as e^-6.9 is about 0.001. The
    // floor of 0.5 ms keeps a zero time from dividing by zero.
    float decay (float seconds) { return expf (-6.9f / (std::max (seconds, 0.0005f) * sr)); }

    // One player's voice. The constructor derives everything that follows from the sound's
    // settings; delay, outGain, left and right are filled in by the test afterwards, before the
    // first renderInto.
    struct Drum
    {
        double phase[6] {};
        float freq[6] {}, gain[6] {}, amp[6] {}, fall[6] {};
        float glide = 0, glideLength = 1, noiseLevel = 0, noise = 0, noiseFall = 0, thumpLevel = 0, thump = 0, thumpFall = 0;
        int attack = 0, delay = 0, age = 0;
        float outGain = 0, left = 1, right = 1;
        bool active = true;
        Filter noiseFilter, thumpFilter;

        Drum (float tune, float skin, float stick, float bodyMs, float P, float E, float tJ, float vb)
        {
            // P counts semitones, so 12 doubles the frequency.
            const float f0 = tune * exp2f (P / 12.0f);
            const float B = bodyMs * 0.001f * E;
            const float s = 0.85f + 0.3f * skin;
            // A tJ from -1 to 1 scales the upper partials by 0.6 to 1.4, while the first stays at
            // 1.
            const float H = (0.25f + 0.45f * skin + 0.45f * stick) * (1.0f + 0.4f * tJ);
            const float w[6] { 0, 0.5f, 0.98f, 1.44f, 1.88f, 2.35f };
            const float raw[6] { 1, 0.5f * H, 0.35f * H, 0.25f * H, 0.18f * H, 0.12f * H };
            float sum = 0;
            for (int k = 0; k < 6; ++k)
            {
                const float f = f0 * (1.0f + w[k] * s);
                freq[k] = f / sr;
                // A partial at or above the limit gets no gain here, before the sum, so it does
                // not make the others quieter.
                gain[k] = f < 0.45f * sr ? raw[k] : 0.0f;
                // Higher partials die sooner: with skin at 0.5 the divisor is 1 + k, and the sixth
                // partial falls in a sixth of the first one's time.
                fall[k] = decay (B / (1.0f + (float) k * (skin + 0.5f)));
                amp[k] = 1;
                sum += gain[k];
            }
            // Gains are only ever lowered. With skin and stick at 0.5 and tJ at 0, H is 0.7, the
            // sum 1.98 and the divisor 1.188; a sum below about 1.67 leaves them as they are.
            for (auto& g : gain)
                g /= std::max (0.6f * sum, 1.0f);
            // Skin 0 starts the pitch 6 semitones high and lets it settle over 115 ms; skin 1
            // gives 1 semitone and 25 ms.
            glide = 1.0f + 5.0f * (1.0f - skin);
            glideLength = (0.025f + 0.09f * (1.0f - skin)) * sr;
            // Stick 0 gives a ramp of 264 samples, stick 1 none; with none, the division by attack
            // below is never reached.
            attack = (int) ((1.0f - stick) * 0.006f * sr);
            noiseLevel = (0.25f + 0.9f * stick) * vb;
            noise = 1;
            noiseFall = decay (0.004f + 0.02f * (1.0f - stick));
            noiseFilter.set (std::min (1500.0f * exp2f (2.0f * stick + 0.6f * tJ), 0.4f * sr), 1.25f);
            thumpLevel = 0.6f * (1.0f - skin);
            thump = 1;
            thumpFall = decay (0.15f + 0.1f * (1.0f - skin));
            thumpFilter.set (220.0f, 1.4144272f);
        }

        // Adds to the buffers, so that both drums can share them. A drum's state carries over
        // between calls, but the chunk size still matters, because it decides which random numbers
        // each drum gets.
        void renderInto (float* outL, float* outR, int n, juce::Random& random)
        {
            for (int i = 0; i < n && active; ++i)
            {
                // A waiting drum neither ages nor draws noise, so its delay also moves its place
                // in the shared random sequence.
                if (delay > 0) { --delay; continue; }
                const int now = age++;
                const float t = (float) now;
                const float m = glide > 0 && t < glideLength
                                    ? exp2f (glide * (1.0f - t / glideLength) * (1.0f - t / glideLength) / 12.0f) : 1.0f;
                float a = 0;
                for (int j = 0; j < 6; ++j)
                {
                    // The sine is read before the phase advances, so each partial starts from
                    // zero.
                    const float sine = sinf (2.0f * pi * (float) phase[j]);
                    phase[j] += (double) freq[j] * m;
                    phase[j] -= std::floor (phase[j]);
                    a += sine * gain[j] * amp[j];
                    amp[j] *= fall[j];
                }
                if (now < attack)
                    a *= t / (float) attack;
                float burst = 0, low = 0;
                // Each noise source draws only while its envelope is above the threshold, the
                // burst before the thump. An extra draw or a swapped order would change each later
                // number for both drums.
                if (noise > 1.0e-4f)
                {
                    burst = noiseFilter.tick (2.0f * random.nextFloat() - 1.0f).second * 2.0f * noiseLevel * noise;
                    noise *= noiseFall;
                }
                if (thumpLevel > 0 && thump > 1.0e-4f)
                {
                    low = thumpFilter.tick (2.0f * random.nextFloat() - 1.0f).first * 3.0f * thumpLevel * thump;
                    thump *= thumpFall;
                }
                const float y = tanhf (1.2f * (a + burst + low)) * outGain;
                outL[i] += y * left;
                outR[i] += y * right;
                // The first partial stands for all six, since the others fall faster. A thump with
                // no level must not hold the voice open. The test comes after the output, so the
                // sample that ends the voice is still heard.
                active = ! (amp[0] <= 1.0e-4f && noise <= 1.0e-4f && (thumpLevel <= 0 || thump <= 1.0e-4f));
            }
        }
    };
}

TEST (MembraneReference, TwoLivingPlayersMatchTheDefinitionSampleForSample)
{
    const juce::int64 seed = 4242;
    EngineRig rig (sr, seed);
    const int pad = padIndex ("ensemble");
    rig.set ("ensemblePlayers", 2);
    // The reference has no drive, distance or reverb stage, so these are set to zero.
    rig.set ("ensembleDrive", 0);
    rig.set ("ensembleDistance", 0);
    rig.set ("ensembleSpace", 0);
    rig.set ("ensembleLiving", 100);
    rig.set ("velocity", 50);
    rig.apply();
    const float velocity = 0.6f;
    rig.engine.triggerPad (pad, 0, true, velocity, 3.0f);
    constexpr int n = 3 * 44100;
    const auto out = rig.render (n, 300);

    // The hit as defined: Living draws, then each player's draws before its set-up.
    const auto& p = rig.engine.padParams (pad);
    juce::Random random (seed);
    const auto jitter = [&random] (float scale) { return scale * (2.0f * random.nextFloat() - 1.0f); };
    // Declarators are evaluated left to right, which fixes the order of the draws: pitch, tone,
    // envelope, timing. The envelope's jitter has half the range, so decay times vary by at most a
    // factor of 2^0.5.
    const float pJ = jitter (1.0f), tJ = jitter (1.0f), eJ = jitter (0.5f), mJ = jitter (1.0f);
    // Half the gain is fixed and half follows the hit: 0.6 gives 0.5 + 0.5 * 0.465, about 0.73.
    const float velocityGain = 0.5f + 0.5f * powf (velocity, 1.5f);
    const float spread = (1.0f + 0.5f * mJ) * p.values[Kind::spread];
    const float level = powf (10.0f, p.values[Kind::level] / 20.0f);
    std::vector<Drum> drums;
    for (int i = 0; i < 2; ++i)
    {
        int delay = 0;
        float detune = 0, playerGain = 1, panOffset = 0;
        // Only the second player draws here: delay, detune, then gain. Reordering these lines
        // would give each the wrong number.
        if (i == 1)
        {
            delay = (int) (random.nextFloat() * spread * 0.001f * sr);
            detune = (2.0f * random.nextFloat() - 1.0f) * (0.15f + 0.004f * spread);
            playerGain = 0.7f + 0.3f * random.nextFloat();
            panOffset = 0.25f;
        }
        drums.emplace_back (p.values[Kind::tune], p.values[Kind::skin], p.values[Kind::stick], p.values[Kind::body],
                            3.0f + 0.7f * pJ + detune, exp2f (eJ), tJ, 0.5f + 0.5f * velocity);
        auto& d = drums.back();
        d.delay = delay;
        d.outGain = 0.5f * level * velocityGain * (1.0f / std::sqrt (2.0f)) * playerGain;
        // Panning only turns the far side down: a pan of 0 with the offset of 0.25 gives left 0.75
        // and right 1.
        const float q = std::clamp (p.values[Kind::pan] + panOffset, -1.0f, 1.0f);
        d.left = 1.0f - std::max (q, 0.0f);
        d.right = 1.0f + std::min (q, 0.0f);
    }
    // Without a delay the staggered start and its effect on the draws would go untested.
    ASSERT_GT (drums[1].delay, 0);

    // Rendered as the engine does: chunks of at most 256 samples within each 300-sample call.
    std::vector<float> left ((size_t) n), right ((size_t) n);
    for (int call = 0; call < n; call += 300)
    {
        // A call of 300 splits into 256 and 44 samples. Within each chunk the first drum takes all
        // its noise before the second takes any.
        for (int pos = call; pos < std::min (call + 300, n); pos += 256)
        {
            const int chunk = std::min ({ 256, call + 300 - pos, n - pos });
            for (auto& d : drums)
                d.renderInto (left.data() + pos, right.data() + pos, chunk, random);
        }
    }

    float worst = 0.0f;
    for (int i = 0; i < n; ++i)
        worst = std::max ({ worst, std::abs (out.left (pad)[i] - left[(size_t) i]),
                            std::abs (out.right (pad)[i] - right[(size_t) i]) });
    EXPECT_LT (worst, 1.0e-6f);
    // Two silent outputs would also agree, so the pad must be clearly audible.
    EXPECT_GT (out.pads.getMagnitude (2 * pad, 0, n), 0.1f);
}

} // namespace odachron
