#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/BufferMeasures.h"
#include "support/IdenticalBuffers.h"
#include "support/JuceReports.h"

#include <gtest/gtest.h>

/** Helpers shared by the renderer tests: a scratch folder, MIDI and WAV files, and running the
    built odachron-render. */
namespace toolTest
{
    struct ToolRun
    {
        int exitCode = -1;
        juce::String output; // stdout and stderr together
    };

    /** Runs odachron-render with the arguments in the given folder (or, without asTool, the
        command args give); fails the test on a timeout. */
    inline ToolRun runTool (const juce::File& folder, const juce::StringArray& args, int timeoutMs = 120000,
                            bool asTool = true)
    {
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        juce::StringArray command;
        if (asTool)
            command.add (ODACHRON_RENDER_TOOL);
        command.addArray (args);
        juce::ChildProcess process;
        ToolRun run;
        if (process.start (command))
        {
            run.output = process.readAllProcessOutput();
            EXPECT_TRUE (withoutJuceReports (run.output)) << command.joinIntoString (" ");
            if (process.waitForProcessToFinish (timeoutMs))
                run.exitCode = (int) process.getExitCode();
            else
                ADD_FAILURE() << "odachron-render timed out: " << command.joinIntoString (" ");
        }
        previous.setAsCurrentWorkingDirectory();
        return run;
    }

    /** A fresh folder inside the test's temporary HOME. */
    inline juce::File scratchFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("render", "");
        folder.createDirectory();
        return folder;
    }

    inline void writeMidi (const juce::File& file, const juce::MidiFile& midi)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (midi.writeTo (out, 1));
    }

    /** A type 1 file at 480 ticks per quarter note and 120 bpm with a note-on (channel 10,
        velocity 110) at each of the given times in seconds. */
    inline juce::MidiFile midiOfHits (const std::vector<std::pair<double, int>>& secondsAndNotes)
    {
        juce::MidiMessageSequence track;
        for (const auto& [seconds, note] : secondsAndNotes)
        {
            auto on = juce::MidiMessage::noteOn (10, note, (juce::uint8) 110);
            on.setTimeStamp (seconds * 960.0);
            track.addEvent (on);
        }
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);
        return file;
    }

    struct Wav
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
    };

    /** The bytes JUCE's own WAV writer gives for a buffer, subnormal samples written as 0:
        how the renderer wrote every file before it wrote them as they were rendered. */
    inline juce::MemoryBlock juceWavBytes (const juce::AudioBuffer<float>& audio, double sampleRate, bool float32)
    {
        auto flushed = audio;
        for (int ch = 0; ch < flushed.getNumChannels(); ++ch)
            for (int i = 0; i < flushed.getNumSamples(); ++i)
                if (std::fpclassify (flushed.getSample (ch, i)) == FP_SUBNORMAL)
                    flushed.setSample (ch, i, 0.0f);
        juce::MemoryBlock data;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
                new juce::MemoryOutputStream (data, false), sampleRate, (unsigned int) audio.getNumChannels(),
                float32 ? 32 : 24, {}, 0));
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (flushed, 0, flushed.getNumSamples()))
                ADD_FAILURE() << "JUCE's writer failed";
        }
        return data;
    }

    inline Wav readWav (const juce::File& file)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
        Wav wav;
        if (reader == nullptr)
        {
            ADD_FAILURE() << "not a WAV file: " << file.getFullPathName();
            return wav;
        }
        wav.sampleRate = reader->sampleRate;
        wav.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&wav.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        return wav;
    }
}
