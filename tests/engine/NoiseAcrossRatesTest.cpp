// Every noise source keeps its energy in a fixed band whatever the sample rate. Each source is
// set up by its model's own set-up, heard alone (the model's other parts silenced) and, for
// the bursts, held at full envelope so that seconds of it measure its level steadily. The band
// stops at 10 kHz: above it the filters themselves differ between rates (at 44.1 kHz their
// response bends down towards the Nyquist frequency), whatever the noise level.
#include "EngineRig.h"
#include "engine/models/reference/ReferenceModels.h"

#include <complex>
#include <functional>

namespace
{
    constexpr double referenceRate = 44100.0;
    constexpr double bandLow = 20.0, bandHigh = 10000.0;

    using SetUp = float (*) (Voice&, const PadParams&, const HitShape&, const ModelContext&);

    struct Source
    {
        const char* name;
        const char* pad;
        SetUp setUp;
        std::function<void (Voice&)> isolate; // silences every other part of the voice
        bool holdEnvelopes;                   // a burst held at full level; else the whole sound
    };

    void silencePartials (Voice& v)
    {
        v.partialGain.fill (0.0f);
        v.boomLevel = 0.0f;
    }

    /** In-place radix-2 FFT; data.size() must be a power of two. */
    void fft (std::vector<std::complex<double>>& data)
    {
        const size_t n = data.size();
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (data[i], data[j]);
        }
        for (size_t length = 2; length <= n; length <<= 1)
        {
            const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / (double) length);
            for (size_t start = 0; start < n; start += length)
            {
                std::complex<double> w (1.0);
                for (size_t k = 0; k < length / 2; ++k, w *= step)
                {
                    const auto odd = w * data[start + k + length / 2];
                    data[start + k + length / 2] = data[start + k] - odd;
                    data[start + k] += odd;
                }
            }
        }
    }

    /** Energy (seconds x amplitude squared) of both channels between bandLow and bandHigh. */
    double bandEnergy (const std::vector<float>& left, const std::vector<float>& right, double sampleRate)
    {
        size_t size = 1;
        while (size < left.size())
            size <<= 1;
        // Both channels at once: left as the real part, right as the imaginary part.
        std::vector<std::complex<double>> data (size);
        for (size_t i = 0; i < left.size(); ++i)
            data[i] = { left[i], right[i] };
        fft (data);
        double energy = 0.0;
        for (size_t k = 1; k < size / 2; ++k)
        {
            const double frequency = (double) k * sampleRate / (double) size;
            if (frequency >= bandLow && frequency <= bandHigh)
                energy += 2.0 * (std::norm (data[k]) + std::norm (data[size - k])) / 2.0;
        }
        return energy / ((double) size * sampleRate);
    }

    double sourceEnergy (const Source& source, double sampleRate, juce::int64 seed)
    {
        EngineRig rig (sampleRate);
        const int pad = padIndex (source.pad);
        juce::Random random (seed);
        const ModelContext context { (float) sampleRate, 120.0, random };
        Voice v;
        initialiseVoice (v, pad, padTable()[(size_t) pad].model);
        source.setUp (v, rig.engine.padParams (pad), HitShape {}, context);
        source.isolate (v);
        v.gain = 1.0f;

        int n = 6 * (int) sampleRate;
        if (source.holdEnvelopes)
            v.noiseDecay = v.thumpDecay = 1.0f;
        else
            n = std::min (v.swellLength, n);

        std::vector<float> left ((size_t) n), right ((size_t) n);
        renderVoiceReference (v, left.data(), right.data(), n, (float) sampleRate, random);
        return bandEnergy (left, right, sampleRate);
    }

    /** Over six seconds of a held burst, or the mean of three whole sounds. */
    double meanEnergy (const Source& source, double sampleRate)
    {
        const int runs = source.holdEnvelopes ? 1 : 3;
        double sum = 0.0;
        for (int seed = 1; seed <= runs; ++seed)
            sum += sourceEnergy (source, sampleRate, seed);
        return sum / runs;
    }

    const Source sources[] {
        { "stick noise", "odaiko", setUpMembrane, [] (Voice& v) { silencePartials (v); v.thumpLevel = 0.0f; }, true },
        { "thump", "odaiko", setUpMembrane, [] (Voice& v) { silencePartials (v); v.noiseEnvelope = 0.0f; }, true },
        { "click noise", "kachi", setUpWoodClick, [] (Voice& v) { silencePartials (v); }, true },
        { "crack", "impact", setUpImpact, [] (Voice& v) { silencePartials (v); v.thumpEnvelope = 0.0f; }, true },
        { "rumble", "impact", setUpImpact, [] (Voice& v) { silencePartials (v); v.noiseEnvelope = 0.0f; }, true },
        { "riser", "swell", setUpSwell, [] (Voice& v) { v.riserLevel = 0.0f; }, false },
        { "landing noise", "swell", setUpSwell,
          [] (Voice& v) { v.partialAmp[0] = 0.0f; v.swellLength = 1; v.hitLevel = 1.0f; }, true },
    };
}

TEST (NoiseAcrossRates, EverySourceKeepsItsBandEnergyWithinHalfADecibelOf44100Hz)
{
    for (const auto& source : sources)
    {
        const double reference = meanEnergy (source, referenceRate);
        ASSERT_GT (reference, 0.0) << source.name;
        for (const double rate : { 48000.0, 96000.0, 192000.0 })
        {
            const double difference = 10.0 * std::log10 (meanEnergy (source, rate) / reference);
            EXPECT_LT (std::abs (difference), 0.5) << source.name << " at " << rate << " Hz: " << difference << " dB";
        }
    }
}
