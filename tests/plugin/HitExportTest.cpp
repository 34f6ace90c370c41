/*
 * Renders single hits of a KitProcessor to 24-bit WAV files and reads them back to compare with
 * renderHit called directly. Naming is tested apart from writing: the preset and pad names become
 * a file name, and the kit export uses such names for a whole folder. The fixture gives each test
 * a processor and an empty folder of its own, so a listing of that folder shows exactly what the
 * exports left there.
 */
#include "editor/HitExport.h"
#include "support/FileSizeLimit.h"
#include "support/SetParameter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
    juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

    // Takes a name not in use yet, so folders from earlier tests or runs cannot add files to the
    // listing.
    juce::File freshFolder()
    {
        auto folder = home().getNonexistentChildFile ("exports", "");
        folder.createDirectory();
        return folder;
    }

    /** Names of the files in folder, hidden ones too, so a leftover temporary file shows. */
    juce::StringArray fileNames (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // A directory is read in no set order, so the names are sorted, case-sensitively, and
        // expected lists must be sorted the same way.
        names.sort (false);
        return names;
    }
}

TEST (ExportNames, ExportsFolderIsCreatedBelowDocuments)
{
    const auto expected = home().getChildFile ("Documents/Corvalen/Taborix Odachron/Exports");
    // Removed first, so the folder can only exist afterwards if exportsFolder() made it.
    expected.deleteRecursively();
    EXPECT_EQ (exportsFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST (ExportNames, FileNameIsTheLastPartOfThePresetNameAndThePadName)
{
    // Only the part after the last slash counts: a/b/Deep Room gives Deep Room, and Mine/ gives
    // nothing, which leaves " - Swell.wav" with its leading space. Characters such as : < > ? "
    // and | are dropped, not replaced.
    const struct
    {
        const char* preset;
        const char* pad;
        const char* expected;
    } cases[] = {
        { "Gated Hits", "Shime", "Gated Hits - Shime.wav" },
        { "Factory/Trailer Taiko", "O-daiko", "Trailer Taiko - O-daiko.wav" },
        { "a/b/Deep Room", "Kachi", "Deep Room - Kachi.wav" },
        { "Mine/", "Swell", " - Swell.wav" },
        { "Take: 2 <loud>? \"A|B\"", "Impact", "Take 2 loud AB - Impact.wav" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (exportFileName (c.preset, c.pad), juce::String (c.expected)) << c.preset;

    // Overlong names are shortened but keep their extension.
    const auto longName = exportFileName (juce::String::repeatedString ("x", 300), "Nagado");
    // The 300 characters and the 13 of " - Nagado.wav" come to 313 and are shortened to 128, so
    // the cut cannot simply fall at the end.
    EXPECT_EQ (longName.length(), 128);
    EXPECT_TRUE (longName.endsWith (".wav"));
}

class HitExport : public ::testing::Test
{
protected:
    struct Wav
    {
        int bits = 0;
        double sampleRate = 0.0;
        juce::AudioBuffer<float> audio;
    };

    static Wav read (const juce::File& file)
    {
        juce::WavAudioFormat format;
        // The reader takes ownership of the stream; passing true has the stream deleted as well
        // when the file cannot be opened as WAV.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
        Wav wav;
        if (reader == nullptr)
        {
            ADD_FAILURE() << "not a WAV file: " << file.getFullPathName();
            return wav;
        }
        wav.bits = (int) reader->bitsPerSample;
        wav.sampleRate = reader->sampleRate;
        wav.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&wav.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        return wav;
    }

    /** Whether a 24-bit file holds buffer, sample for sample, to the file's resolution. */
    static ::testing::AssertionResult holds (const Wav& wav, const juce::AudioBuffer<float>& buffer)
    {
        if (wav.audio.getNumChannels() != buffer.getNumChannels() || wav.audio.getNumSamples() != buffer.getNumSamples())
            return ::testing::AssertionFailure() << wav.audio.getNumChannels() << " x " << wav.audio.getNumSamples()
                                                 << " samples in the file, " << buffer.getNumChannels() << " x "
                                                 << buffer.getNumSamples() << " rendered";
        // One step of a 24-bit sample, 1 / (2^23 - 1). The extra hundredth in the limit below
        // leaves room for float rounding on top of one full step.
        const float step = 1.0f / 8388607.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (std::abs (wav.audio.getSample (ch, i) - buffer.getSample (ch, i)) > 1.01f * step)
                    return ::testing::AssertionFailure() << "sample " << i << " of channel " << ch << ": "
                                                         << wav.audio.getSample (ch, i) << " in the file, "
                                                         << buffer.getSample (ch, i) << " rendered";
        return ::testing::AssertionSuccess();
    }

    KitProcessor processor;
    juce::File folder = freshFolder();
};

TEST_F (HitExport, FileIs24Bit44kStereoAndHoldsTheRenderedHit)
{
    // With Living turned up, the export still plays the hit without it.
    setParameter (processor, "shimeLiving", 100.0f);
    const auto file = folder.getChildFile ("Shime.wav");
    ASSERT_TRUE (exportHit (processor, 3, file));

    const auto wav = read (file);
    EXPECT_EQ (wav.bits, 24);
    EXPECT_EQ (wav.sampleRate, 44100.0);
    EXPECT_EQ (wav.audio.getNumChannels(), 2);
    EXPECT_GT (wav.audio.getNumSamples(), 0);
    // The hit is rendered a second time here, so a match also needs renderHit to give the same
    // samples on repeated calls.
    EXPECT_TRUE (holds (wav, processor.renderHit (3, true, 44100.0, 12.0)));
}

TEST_F (HitExport, KitExportWritesEveryPadUnderThePresetName)
{
    processor.presetManager.currentName = "Factory/Gated Hits";
    ASSERT_EQ (exportKitInto (processor, folder), processor.numPads());

    juce::StringArray expected;
    for (const auto& pad : processor.kit.pads)
        expected.add ("Gated Hits - " + pad.name + ".wav");
    expected.sort (false);
    EXPECT_EQ (fileNames (folder), expected);
    // Checking the last pad's audio would show a file name paired with another pad's hit.
    const int last = processor.numPads() - 1;
    EXPECT_TRUE (holds (read (folder.getChildFile ("Gated Hits - " + processor.kit.pads[(size_t) last].name + ".wav")),
                        processor.renderHit (last, true, 44100.0, 12.0)));
}

TEST_F (HitExport, FailedWritesLeaveNoFileAndKeepWhatWasThere)
{
    const auto existing = folder.getChildFile ("Kept.wav");
    ASSERT_TRUE (existing.replaceWithText ("the old file"));
    {
        // The block ends the lifetime of fullDisk before the files are read back.
        const FileSizeLimit fullDisk;
        EXPECT_FALSE (exportHit (processor, 0, existing));
        EXPECT_FALSE (exportHit (processor, 0, folder.getChildFile ("New.wav")));
        EXPECT_EQ (exportKitInto (processor, folder), 0);
    }
    EXPECT_EQ (existing.loadFileAsString(), "the old file");
    // An exact listing: neither New.wav nor a temporary file may remain.
    EXPECT_EQ (fileNames (folder), juce::StringArray ("Kept.wav"));

    // A folder that cannot exist: its parent is a regular file.
    EXPECT_FALSE (exportHit (processor, 0, existing.getChildFile ("Hit.wav")));
    // Here the regular file itself is passed as the folder.
    EXPECT_EQ (exportKitInto (processor, existing), 0);
    EXPECT_EQ (fileNames (folder), juce::StringArray ("Kept.wav"));
}
