// The renderer writes its files block by block as it renders. They must hold exactly the bytes
// of a render held whole, trimmed whole and written by JUCE's own writer, as it once was made.
#include "ToolTestSupport.h"

#include "kit/plugin/DemoGroove.h"
#include "plugin/PresetSelection.h"
#include "support/InMemoryRender.h"

using namespace toolTest;

namespace
{
    // One run of the tool together with the settings that make the same render in this process.
    // Both sides are built from these fields, so a new field has to reach the argument list in the
    // test as well as renderedWhole.
    struct Case
    {
        const char* name;
        bool demo;           // the demo groove, else a few short hits
        int blockSize;
        double sampleRate;
        const char* preset;  // empty: Init
        double tailSeconds;  // below 0: the instrument's own
        bool float32;
        bool stems;
    };

    MidiFileEvents shortHits()
    {
        MidiFileEvents p;
        // The second hit falls between the first note's on and its off at 0.05 s, so the events
        // are pushed out of time order: 0, 0.05, 0.013, 0.063 and so on. asMidiFile puts them in
        // order, because addEvent inserts by time stamp.
        for (const auto& [seconds, note] : { std::pair { 0.0, 43 }, { 0.013, 36 }, { 0.3, 47 }, { 0.7, 41 } })
        {
            p.events.push_back ({ seconds, juce::MidiMessage::noteOn (10, note, (juce::uint8) 110) });
            p.events.push_back ({ seconds + 0.05, juce::MidiMessage::noteOff (10, note) });
        }
        return p;
    }

    juce::MidiFile asMidiFile (const MidiFileEvents& performance)
    {
        juce::MidiMessageSequence track;
        for (const auto& e : performance.events)
        {
            auto m = e.message;
            // No tempo event is written, so readers assume the MIDI default of 120 bpm: two
            // quarters, or 960 ticks, a second.
            m.setTimeStamp (e.seconds * 960.0); // 480 ticks per quarter at 120 bpm
            track.addEvent (m);
        }
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);
        return file;
    }

    /** The render held whole: the mix, then the stems, each as WAV bytes. */
    std::vector<std::pair<juce::String, juce::MemoryBlock>> renderedWhole (const MidiFileEvents& performance, const Case& c)
    {
        KitProcessor processor;
        if (*c.preset != 0)
        {
            // selectPreset returns an error text, and an empty one means success.
            EXPECT_EQ (selectPreset (processor, c.preset), "");
        }
        OfflineRenderSettings settings;
        settings.sampleRate = c.sampleRate;
        settings.blockSize = c.blockSize;
        settings.tailSeconds = c.tailSeconds;

        std::vector<std::pair<juce::String, juce::MemoryBlock>> files;
        // The mix gets a render of its own with only the main output, and the stems are rendered
        // afterwards from the same processor.
        auto mix = OfflineHost (processor, settings).render (performance, OfflineHost::Outputs::mainOnly);
        trimTrailingSilence ({ &mix }, c.sampleRate);
        files.emplace_back ("mix", juceWavBytes (mix, c.sampleRate, c.float32));
        if (c.stems)
        {
            auto stems = renderStems (processor, settings, performance);
            // These are pointers into the elements of stems, so that vector must not grow or
            // shrink until the trim is done. The stems go through one trim call together, apart
            // from the mix.
            std::vector<juce::AudioBuffer<float>*> buffers;
            for (auto& stem : stems)
                buffers.push_back (&stem.audio);
            trimTrailingSilence (buffers, c.sampleRate);
            for (const auto& stem : stems)
                files.emplace_back (stem.name, juceWavBytes (stem.audio, c.sampleRate, c.float32));
        }
        return files;
    }
}

TEST (StreamedRender, WritesTheBytesOfTheRenderHeldWhole)
{
    // Block sizes run from 1 to 65536 samples, the latter about 1.37 s at 48 kHz. Sizes such as 37
    // make block borders drift against the hits, so an error in joining blocks shows up as
    // differing bytes.
    const Case cases[] {
        { "the demo as it is bounced", true, 512, 48000.0, "Factory/Roll Builder", -1.0, false, true },
        { "odd blocks, float, no tail", true, 37, 48000.0, "", 0.0, true, true },
        { "large blocks at 44.1 kHz", true, 4096, 44100.0, "Factory/Trailer Taiko", -1.0, false, false },
        { "the largest blocks, a long tail", true, 65536, 48000.0, "Factory/Gated Hits", 6.0, true, false },
        { "one sample per block", false, 1, 48000.0, "", 0.6, true, true },
        { "hits at 8 kHz", false, 100, 8000.0, "Factory/Dark Impacts", 0.5, false, true },
    };
    const auto folder = scratchFolder();
    const auto demo = eventsFromMidiFile (demoGrooveMidiFile());
    const auto hits = shortHits();
    writeMidi (folder.getChildFile ("demo.mid"), demoGrooveMidiFile());
    writeMidi (folder.getChildFile ("hits.mid"), asMidiFile (hits));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared for each case, so a stem from an earlier case cannot stand in for one this run
        // failed to write.
        const auto stems = folder.getChildFile ("stems");
        stems.deleteRecursively();
        juce::StringArray args { "midi", c.demo ? "demo.mid" : "hits.mid", "-o", "out.wav", "--quiet",
                                 "--block-size", juce::String (c.blockSize), "--sample-rate", juce::String (c.sampleRate),
                                 "--format", c.float32 ? "float32" : "pcm24" };
        if (*c.preset != 0)
            args.addArray ({ "--preset", c.preset });
        // A negative tail leaves the option out and the tool uses its own default, while 0 is
        // passed on as a real request for no tail.
        if (c.tailSeconds >= 0.0)
            args.addArray ({ "--tail-seconds", juce::String (c.tailSeconds) });
        if (c.stems)
            args.addArray ({ "--stems", "stems" });
        const auto run = runTool (folder, args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // The MIDI file read back gives the performance the whole render is made from.
        MidiFileEvents performance;
        // Reading back matters because the file holds whole ticks: the hit at 0.013 s is 12.48
        // ticks, is stored as 12 and comes back as 0.0125 s. Rendering from shortHits directly
        // would place it at another sample than the tool does.
        ASSERT_EQ (readMidiFile (folder.getChildFile (c.demo ? "demo.mid" : "hits.mid"), performance), "");
        // The names in the reference decide which files are opened: "mix" stands for out.wav, and
        // the others are looked up by stem name in the stems folder.
        for (const auto& [name, bytes] : renderedWhole (performance, c))
        {
            juce::MemoryBlock written;
            const auto file = name == "mix" ? folder.getChildFile ("out.wav") : stems.getChildFile (name + ".wav");
            ASSERT_TRUE (file.loadFileAsData (written)) << file.getFullPathName();
            // Checked apart from the contents, so that a wrong length, such as a different trim,
            // is reported with both sizes. Neither check stops the loop, and the remaining files
            // are still compared.
            EXPECT_EQ (written.getSize(), bytes.getSize()) << name;
            EXPECT_TRUE (written == bytes) << name;
        }
    }
}
