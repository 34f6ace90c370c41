/*
 * Runs the offline host in process on a processor that notes the start, size, channels, tempo and
 * MIDI of a block before passing it on to the real one. A render fills those records, and the
 * tests compare them with sample times worked out here from the same performance. Trimming and WAV
 * writing are called directly on small hand-made buffers. The records keep growing from render to
 * render, so the loop over rates and block sizes makes a fresh processor for each render.
 */
#include "ToolTestSupport.h"

#include "common/files/WavFile.h"
#include "plugin/OfflineHost.h"
#include "support/InMemoryRender.h"

namespace
{
    /** The real processor, recording what the host hands it in every block. */
    class RecordingProcessor : public KitProcessor
    {
    public:
        struct Block
        {
            juce::int64 start;
            int length;
            int channels;
            double bpm;
        };

        // Relies on the host having set a play head whose position carries sample time and tempo.
        // The MIDI is copied before the real processor runs, so nothing done to the buffer there
        // can change the record.
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            const auto position = getPlayHead()->getPosition();
            const auto start = *position->getTimeInSamples();
            blocks.push_back ({ start, buffer.getNumSamples(), buffer.getNumChannels(), *position->getBpm() });
            // Event positions count from the start of the block, so adding that start gives the
            // sample in the render: offset 448 in a block starting at 23552 is recorded as 24000,
            // or 0.5 s at 48 kHz.
            for (const auto event : midi)
                eventSamples.push_back (start + event.samplePosition);
            buffers.push_back (midi);
            KitProcessor::processBlock (buffer, midi);
        }
        using KitProcessor::processBlock;

        std::vector<Block> blocks;
        std::vector<juce::int64> eventSamples;
        std::vector<juce::MidiBuffer> buffers;
    };

    MidiFileEvents performance()
    {
        MidiFileEvents p;
        // At 44.1 kHz, 1.2345 s is sample 54441.45, so this event tests rounding to 54441. The
        // last event, at 2 s, sets the length before the tail.
        for (double seconds : { 0.0, 0.01, 0.5, 1.2345, 2.0 })
            p.events.push_back ({ seconds, juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100) });
        p.tempoChanges = { { 0.0, 100.0 }, { 1.0, 150.0 } };
        return p;
    }
}

TEST (OfflineHost, DeliversEveryEventAtItsSampleWhateverTheBlockSize)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const int blockSize : { 32, 512, 2048, 1000 })
        {
            RecordingProcessor processor;
            OfflineRenderSettings settings;
            settings.sampleRate = rate;
            settings.blockSize = blockSize;
            settings.tailSeconds = 0.25;
            OfflineHost host (processor, settings);
            const auto audio = host.render (performance(), OfflineHost::Outputs::mainOnly);

            std::vector<juce::int64> expected;
            for (const auto& e : performance().events)
                expected.push_back (std::llround (e.seconds * rate));
            EXPECT_EQ (processor.eventSamples, expected) << rate << " Hz, blocks of " << blockSize;

            EXPECT_EQ (audio.getNumChannels(), 2);
            EXPECT_EQ (audio.getNumSamples(), std::llround (2.25 * rate));
            juce::int64 next = 0;
            for (const auto& block : processor.blocks)
            {
                EXPECT_EQ (block.start, next);
                // The last block may be short: 2.25 s at 44.1 kHz is 99225 samples, which leaves
                // 225 after full blocks of 1000.
                EXPECT_LE (block.length, blockSize);
                // The tempo is the one in force at the block's first sample: a block starting at
                // sample 44000 at 44.1 kHz reports 100, though the change comes at sample 44100.
                EXPECT_DOUBLE_EQ (block.bpm, (double) block.start / rate < 1.0 ? 100.0 : 150.0);
                next += block.length;
            }
            EXPECT_EQ (next, audio.getNumSamples());
        }
    }
}

TEST (OfflineHost, FixedTempoReplacesTheTempoMapAndTheTailDefaultsToTheProcessors)
{
    RecordingProcessor processor;
    OfflineRenderSettings settings;
    settings.fixedTempo = 87.0;
    OfflineHost host (processor, settings);
    // The sample rate is left unset too, so 48000 is the settings' default.
    EXPECT_EQ (host.renderLength (performance()), std::llround ((2.0 + processor.getTailLengthSeconds()) * 48000.0));

    host.render (performance(), OfflineHost::Outputs::mainOnly);
    for (const auto& block : processor.blocks)
        ASSERT_DOUBLE_EQ (block.bpm, 87.0);
}

TEST (OfflineHost, EveryBusLayoutGivesEachOutputItsOwnChannelsAndStemsTheirNames)
{
    RecordingProcessor processor;
    OfflineRenderSettings settings;
    settings.tailSeconds = 0.1;
    const auto stems = renderStems (processor, settings, performance());

    const int outputs = processor.numPads() + 1;
    ASSERT_EQ ((int) stems.size(), outputs);
    EXPECT_EQ (stems.front().name, processor.kit.pads.front().name);
    EXPECT_EQ (stems.back().name, "Reverb");
    // The main stereo pair comes on top of the separate outputs: eight pads and the reverb make 9
    // outputs, so 2 * (9 + 1) = 20 channels.
    EXPECT_EQ (processor.blocks.front().channels, 2 * (outputs + 1));
    for (int i = 0; i < outputs; ++i)
    {
        EXPECT_TRUE (processor.isOwnOutputOn (i)) << i;
        EXPECT_TRUE (processor.isOutputBusActive (i)) << i;
        EXPECT_EQ (stems[(size_t) i].audio.getNumChannels(), 2);
    }
}

TEST (OfflineHost, TrimmingKeepsTenMillisecondsAfterTheLastSoundInAnyBufferAndFades)
{
    // At 1000 Hz one sample is one millisecond.
    const double rate = 1000.0;
    juce::AudioBuffer<float> a (2, 500), b (2, 500);
    a.clear();
    b.clear();
    a.setSample (0, 100, 0.5f);
    b.setSample (1, 200, 0.5f);
    b.setSample (1, 205, 1.0f);

    trimTrailingSilence ({ &a, &b }, rate);
    // The last sound in either buffer is sample 205, so both keep 205 + 1 + 10 = 216 samples,
    // although a falls silent after 100. The fade starts at 216 - 64 = 152, which leaves a's
    // sample 100 untouched.
    EXPECT_EQ (a.getNumSamples(), 216);
    EXPECT_EQ (b.getNumSamples(), 216);
    EXPECT_FLOAT_EQ (a.getSample (0, 100), 0.5f);
    EXPECT_LT (b.getSample (1, 205), 1.0f); // inside the last 64 samples: faded
}

TEST (OfflineHost, ACrowdedBlockHoldsWhatMidiBufferAddEventWouldGive)
{
    // Thousands of events in one block, some at the same sample, with a SysEx and a long one.
    MidiFileEvents crowded;
    juce::Random random (7);
    for (int i = 0; i < 3000; ++i)
    {
        // Integer division puts three events on each sample from 0 to 999, so they fit in one
        // block of 4096.
        const double seconds = (double) (i / 3) / 48000.0;
        const int note = 30 + random.nextInt (40);
        crowded.events.push_back ({ seconds, i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 90)
                                                        : juce::MidiMessage::noteOff (1, note) });
    }
    const juce::uint8 sysex[] { 0x7e, 0x7f, 0x09, 0x01 };
    // Index 10 lies among the events already at sample 3 (indices 9 to 11), so the order of events
    // sharing a sample is tested too.
    crowded.events.insert (crowded.events.begin() + 10, { 3.0 / 48000.0, juce::MidiMessage::createSysExMessage (sysex, 4) });

    RecordingProcessor processor;
    OfflineRenderSettings settings;
    settings.blockSize = 4096;
    settings.tailSeconds = 0.0;
    OfflineHost (processor, settings).render (crowded, OfflineHost::Outputs::mainOnly);

    juce::MidiBuffer expected;
    for (const auto& e : crowded.events)
        expected.addEvent (e.message, (int) std::llround (e.seconds * 48000.0));
    ASSERT_FALSE (processor.buffers.empty());
    EXPECT_EQ (processor.buffers.front().data, expected.data);
}

TEST (OfflineHost, SamplesThatAreNotFiniteAreNeverTrimmedAwayNorWritten)
{
    const auto folder = toolTest::scratchFolder();
    // NaN compares false with a threshold, so a plain "louder than" test would take it for
    // silence.
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        juce::AudioBuffer<float> audio (2, 48000);
        audio.clear();
        audio.setSample (0, 100, 0.5f);
        audio.setSample (1, 30000, bad);
        trimTrailingSilence ({ &audio }, 48000.0);
        EXPECT_GT (audio.getNumSamples(), 30000) << "the trim took the bad sample for silence";

        const auto file = folder.getChildFile ("bad.wav");
        EXPECT_TRUE (writeWav (file, audio, 48000.0).contains ("not finite"));
        EXPECT_FALSE (file.exists());
    }
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}
