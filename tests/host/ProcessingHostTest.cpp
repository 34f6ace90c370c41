// Audio processing and saved state of the built VST3 bundle, driven as a host drives it.
#include "host/BundleHost.h"
#include "plugin/FixedPlayHead.h"
#include "support/BufferMeasures.h"

#include <gtest/gtest.h>

namespace odachron
{

using bundleHost::Format;
using bundleHost::pluginXmlIn;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int shimeNote = 41;
    constexpr int odaikoNote = 36;
    // Bus indices, not channels. With every bus enabled and stereo, bus b starts at channel 2 * b,
    // so Shime is on channels 8 and 9 and the reverb on 18 and 19.
    constexpr int shimeBus = 4;
    constexpr int reverbBus = 9;

    std::unique_ptr<juce::AudioPluginInstance> loadBundle (Format format)
    {
        juce::String error;
        auto plugin = bundleHost::load (format, sampleRate, blockSize, error);
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // here and the caller receives null.
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    juce::MidiBuffer noteOn (int note, int position)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), position);
        return midi;
    }

    /** The host's state with its IComponent part replaced by a blob framed from this XML. */
    juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginXml)
    {
        // The host's state is itself framed XML, and the text of its IComponent element is the
        // plug-in's own framed XML in base64. The new XML is therefore framed twice: once alone
        // and once inside the outer document.
        auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (pluginXml, component);
        auto* element = head->getChildByName ("IComponent");
        // JUCE keeps an element's text as a child, so the old text has to go first or the new
        // base64 would be appended to it.
        element->deleteAllChildElements();
        element->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*head, result);
        return result;
    }

    juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        return block;
    }

    void load (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
    {
        plugin.setStateInformation (block.getData(), (int) block.getSize());
    }
}

// Gives each test a prepared VST3 instance with a play head at 120 bpm. The format is a member
// rather than a constant, so a test can change it and call TearDown and SetUp again to continue
// with the other bundle.
class HostedProcessing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadBundle (format);
        ASSERT_NE (plugin, nullptr);
        bundleHost::prepare (*plugin, sampleRate, blockSize);
        plugin->setPlayHead (&playHead);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when plugin may still be
        // null.
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    void set (const char* id, float normalised)
    {
        auto* parameter = bundleHost::findParameter (*plugin, format, id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (normalised);
    }

    void disableBus (int busIndex)
    {
        // The layout is changed between releasing and preparing, as JUCE does not expect it to
        // change while a plug-in is prepared. The channels of later buses move down by two, so
        // tests must recompute their channel numbers after this call.
        auto layout = plugin->getBusesLayout();
        layout.outputBuses.getReference (busIndex) = juce::AudioChannelSet::disabled();
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (layout));
        bundleHost::prepare (*plugin, sampleRate, blockSize);
    }

    juce::AudioBuffer<float>& process (const juce::MidiBuffer& midi = {})
    {
        // Sized on each call because disableBus changes the channel count. The events are copied
        // since processBlock takes a buffer it may modify. The returned reference is to the shared
        // member, so the next call overwrites its contents.
        buffer.setSize (plugin->getTotalNumOutputChannels(), blockSize);
        buffer.clear();
        auto events = midi;
        plugin->processBlock (buffer, events);
        return buffer;
    }

    /** The loudest sample per channel while a note plays for six blocks. */
    std::vector<float> playLoudest (int note)
    {
        std::vector<float> loudest ((size_t) plugin->getTotalNumOutputChannels());
        for (int block = 0; block < 6; ++block)
        {
            // Only the first block carries the note; the other five let it ring. Six blocks are
            // 3072 samples, or 64 ms. The loop also checks that no channel exceeds full scale.
            process (block == 0 ? noteOn (note, 0) : juce::MidiBuffer());
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                EXPECT_LE (channelPeak (buffer, ch), 1.0f);
                loudest[(size_t) ch] = std::max (loudest[(size_t) ch], channelPeak (buffer, ch));
            }
        }
        return loudest;
    }

    Format format = Format::vst3;
    // Declared before plugin and so destroyed after it, because the plug-in holds a pointer to
    // this play head.
    FixedPlayHead playHead { 120.0 };
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> buffer;
};

TEST_F (HostedProcessing, NoteAtSample100StartsExactlyThere)
{
    process (noteOn (odaikoNote, 100));
    EXPECT_EQ (channelPeak (buffer, 0, 0, 100), 0.0f);
    EXPECT_EQ (channelPeak (buffer, 1, 0, 100), 0.0f);
    // Takes the earlier of the two channels, with a threshold of zero so that any sound counts. A
    // start from sample 100 to 103 passes.
    const int start = std::min (firstAbove (buffer, 0.0f, 0, 0), firstAbove (buffer, 0.0f, 0, 1));
    EXPECT_GE (start, 100);
    EXPECT_LE (start, 103);
    EXPECT_GT (channelPeak (buffer, 0, 100, blockSize), 1.0e-3f);
}

TEST_F (HostedProcessing, UnmappedNotesAndOtherEventsStaySilent)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 127), 10);
    midi.addEvent (juce::MidiMessage::noteOn (1, 127, (juce::uint8) 127), 20);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 30);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 40);
    // The events are all in the first block; three empty blocks follow so that a sound starting
    // late is caught too.
    for (int block = 0; block < 4; ++block)
    {
        process (block == 0 ? midi : juce::MidiBuffer());
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            ASSERT_EQ (channelPeak (buffer, ch), 0.0f) << "channel " << ch;
    }
}

TEST_F (HostedProcessing, OwnOutputsFollowTheBusesTheHostEnables)
{
    set ("shimeOwnOut", 1.0f);
    set ("reverbOwnOut", 1.0f);
    set ("shimeSpace", 1.0f);

    auto enabled = playLoudest (shimeNote);
    ASSERT_EQ (enabled.size(), 20u);
    // Exactly zero is expected because both sources have left Main: the dry drum goes to bus 4 and
    // the reverb to bus 9.
    EXPECT_EQ (std::max (enabled[0], enabled[1]), 0.0f) << "Main";
    for (int bus = 1; bus < reverbBus; ++bus)
        if (bus != shimeBus)
        {
            EXPECT_EQ (enabled[(size_t) (2 * bus)], 0.0f) << "bus " << bus;
        }
    EXPECT_GT (enabled[2 * shimeBus], 0.0f);
    EXPECT_GT (enabled[2 * reverbBus], 0.0f);

    disableBus (shimeBus);
    auto withoutShimeBus = playLoudest (shimeNote);
    // Nine stereo buses remain, so channel 8 now belongs to Kachi and must be silent. Shime's
    // own-output setting is still on, but without its bus the drum has to return to Main.
    ASSERT_EQ (withoutShimeBus.size(), 18u);
    EXPECT_GT (withoutShimeBus[0], 0.0f);
    EXPECT_EQ (withoutShimeBus[2 * shimeBus], 0.0f) << "Kachi, now on the channels after Okedo";
}

TEST_F (HostedProcessing, ReverbPlaysThroughMainWhenItsBusIsDisabled)
{
    set ("shimeOwnOut", 1.0f);
    set ("reverbOwnOut", 1.0f);
    set ("shimeSpace", 1.0f);
    // The reverb bus is the last one, so removing it moves no other channel and Shime stays on
    // channel 8. Its dry sound is on its own bus, which leaves the reverb as the only source on
    // Main.
    disableBus (reverbBus);

    auto loudest = playLoudest (shimeNote);
    ASSERT_EQ (loudest.size(), 18u);
    EXPECT_GT (loudest[0], 0.0f) << "the reverb return on Main";
    EXPECT_GT (loudest[2 * shimeBus], 0.0f) << "the dry drum on its own bus";
}

TEST_F (HostedProcessing, MuteSilencesARingingPadWithin10Milliseconds)
{
    set ("reverbOwnOut", 1.0f); // Main then carries only the dry drums
    process (noteOn (odaikoNote, 0));
    process();
    // The O-daiko's period is longer than 64 samples, so only a whole block sees its amplitude.
    const float ringing = channelPeak (buffer, 0);
    ASSERT_GT (ringing, 1.0e-2f);

    set ("odaikoMute", 1.0f);
    process();
    // 480 samples, so the check covers the last 32 samples of the 512-sample block. The limit is
    // relative to the level before muting: a peak of 0.5 must have dropped below 0.001.
    const int tenMs = (int) (0.01 * sampleRate);
    EXPECT_LT (channelPeak (buffer, 0, tenMs, blockSize), 2.0e-3f * ringing) << "about 60 dB down after 10 ms";
    process (noteOn (odaikoNote, 0)); // muted: the note does not play
    EXPECT_LT (channelPeak (buffer, 0), 2.0e-3f * ringing) << "no new hit, only the end of the fade";
    process();
    EXPECT_LT (channelPeak (buffer, 0), 1.0e-6f) << "the faded voice has ended";
}

/** Holds Shime with a thirty-second roll and Living off, so that strokes come at fixed spacing. */
class HostedRoll : public HostedProcessing
{
protected:
    // 8192 samples, enough to hold a second stroke at 3000 with room to spare.
    static constexpr int length = 16 * blockSize;

    /** Main's left channel while the note is held, with an optional all-notes-off at a sample. */
    std::vector<float> holdShime (std::optional<double> bpm, int allNotesOffAt = -1)
    {
        playHead.bpm = bpm;
        set ("shimeRoll", 0.75f);
        set ("shimeLiving", 0.0f);
        // Moves the reverb off Main, so that its tail cannot hide the strokes secondStroke looks
        // for.
        set ("reverbOwnOut", 1.0f);
        std::vector<float> left;
        for (int block = 0; block * blockSize < length; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi = noteOn (shimeNote, 0);
            // The test for a negative value is needed: -1 / blockSize truncates to 0 and would
            // match the first block. A position of 300 gives block 0, offset 300.
            if (allNotesOffAt >= 0 && allNotesOffAt / blockSize == block)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), allNotesOffAt % blockSize);
            process (midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return left;
    }

    /** The first sample, past the opening hit, that is well above everything in the 512
        samples before the last millisecond (a new stroke on a decaying drum), or -1. */
    static int secondStroke (const std::vector<float>& samples)
    {
        // The gap of 48 samples, 1 ms, keeps a stroke's own attack out of the level it is compared
        // with. For sample 3000 the window is 2440 to 2951. Starting at 1024 keeps the indices
        // positive, and strokes before that are not reported.
        constexpr int lookBack = 512, gap = 48;
        for (int i = 2 * lookBack; i < (int) samples.size(); ++i)
        {
            float recent = 0.0f;
            for (int k = i - lookBack - gap; k < i - gap; ++k)
                recent = std::max (recent, std::abs (samples[(size_t) k]));
            // With a recent peak of 0.2 a sample must exceed 0.3001. The small constant keeps near
            // silence from counting as a stroke.
            if (std::abs (samples[(size_t) i]) > 1.5f * recent + 1.0e-4f)
                return i;
        }
        return -1;
    }
};

TEST_F (HostedRoll, StrokeSpacingFollowsTheHostTempoAbove20Bpm)
{
    // A thirty-second note is an eighth of a beat: 3000 samples at 120 bpm, 2571 at 140.
    struct Case { std::optional<double> bpm; int expected; };
    // No tempo and 15 bpm both expect the spacing of 120 bpm. Taken literally, 15 bpm would give
    // 24000 samples, beyond the recorded length, and secondStroke would return -1.
    for (const auto& c : { Case { std::nullopt, 3000 }, Case { 15.0, 3000 }, Case { 140.0, 2571 } })
    {
        // The note is never released, so each case needs a new instance; otherwise the previous
        // roll would still be sounding.
        plugin = loadBundle (format);
        bundleHost::prepare (*plugin, sampleRate, blockSize);
        plugin->setPlayHead (&playHead);
        EXPECT_NEAR (secondStroke (holdShime (c.bpm)), c.expected, 40) << (c.bpm ? *c.bpm : 0.0);
    }
}

TEST_F (HostedRoll, AllNotesOffStopsTheRollAndLetsTheDrumRing)
{
    // JUCE's VST3 hosting turns controllers into parameter changes and drops a controller value
    // that equals the last one sent, so all notes off (value 0) never reaches a VST3 plug-in
    // there; LV2 passes MIDI through untouched.
    TearDown();
    // Has to change before SetUp, since both loading and the parameter lookup in set use it.
    format = Format::lv2;
    SetUp();
    const auto held = holdShime (120.0, 300);
    // The message at sample 300 comes well before the second stroke due at 3000, so no new stroke
    // may appear. The peak over the next 500 samples then shows that the drum was not cut off.
    EXPECT_EQ (secondStroke (held), -1);
    float afterStop = 0.0f;
    for (size_t i = 300; i < 800; ++i)
        afterStop = std::max (afterStop, std::abs (held[i]));
    EXPECT_GT (afterStop, 1.0e-3f);

    // A control run on a new LV2 instance: finding the stroke at 3000 shows that its absence above
    // was due to the message.
    TearDown();
    SetUp();
    EXPECT_NEAR (secondStroke (holdShime (120.0)), 3000, 40) << "without the message the roll goes on";
}

class HostedState : public HostedProcessing
{
protected:
    void changeParameters()
    {
        // Position 0.4 corresponds to -12 in the output parameter's own units, which is what the
        // saved XML is expected to hold.
        set ("output", 0.4f);
        set ("shimeOwnOut", 1.0f);
        set ("odaikoTune", 0.8f);
    }
};

TEST_F (HostedState, StateRoundTripsByteForByte)
{
    changeParameters();
    // No block is processed after the changes, so they must reach the saved state without audio
    // running. The second read shows that saving alters nothing.
    const auto saved = stateOf (*plugin);
    EXPECT_EQ (stateOf (*plugin), saved);

    // This instance is loaded but never prepared, so restoring must work before playback is set
    // up.
    auto other = loadBundle (Format::vst3);
    ASSERT_NE (other, nullptr);
    load (*other, saved);
    EXPECT_EQ (stateOf (*other), saved);
    for (const char* id : { "output", "shimeOwnOut", "odaikoTune" })
        EXPECT_EQ (bundleHost::findParameter (*other, Format::vst3, id)->getCurrentValueAsText(),
                   bundleHost::findParameter (*plugin, Format::vst3, id)->getCurrentValueAsText()) << id;
}

TEST_F (HostedState, StateCarriesParametersPresetNameAndNoteMap)
{
    changeParameters();
    const auto xml = pluginXmlIn (stateOf (*plugin));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TaborixOdachron");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Init");

    const juce::XmlElement* output = nullptr;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "output")
            output = param;
    ASSERT_NE (output, nullptr);
    EXPECT_NEAR (output->getDoubleAttribute ("value"), -12.0, 0.05);

    const auto* notes = xml->getChildByName ("NOTES");
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (notes->getIntAttribute ("keysPad"), -1);
    EXPECT_EQ (notes->getNumChildElements(), 45);
}

TEST_F (HostedState, LoadedMappingAndNameComeBackFromTheHost)
{
    const auto saved = stateOf (*plugin);
    auto xml = pluginXmlIn (saved);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("presetName", "Festival");
    auto* notes = xml->getChildByName ("NOTES");
    // Deliberately beyond the eight pads, 0 to 7: it is expected back as 7, the nearest valid
    // index.
    notes->setAttribute ("keysPad", 42);
    // Removing the default entries lets the count of one below prove that a loaded map replaces
    // the old one and is not merged into it.
    notes->deleteAllChildElements();
    auto* note = notes->createNewChildElement ("NOTE");
    note->setAttribute ("note", 50);
    note->setAttribute ("pad", 6);
    note->setAttribute ("variant", 3);
    note->setAttribute ("semitones", -12);

    load (*plugin, hostStateWith (saved, *xml));
    const auto restored = pluginXmlIn (stateOf (*plugin));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("presetName"), "Festival");
    const auto* restoredNotes = restored->getChildByName ("NOTES");
    EXPECT_EQ (restoredNotes->getIntAttribute ("keysPad"), 7);
    ASSERT_EQ (restoredNotes->getNumChildElements(), 1);
    EXPECT_EQ (restoredNotes->getChildElement (0)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<NOTE note=\"50\" pad=\"6\" variant=\"3\" semitones=\"-12\"/>");
}

TEST_F (HostedState, ForeignOrTruncatedStateChangesNothing)
{
    // Moves values away from the defaults, so that a rejected state that reset the plug-in would
    // be noticed as well.
    changeParameters();
    const auto before = stateOf (*plugin);

    juce::XmlElement foreign ("SomeOtherSynth");
    foreign.setAttribute ("presetName", "Intruder");
    juce::MemoryBlock truncatedComponent;
    {
        juce::MemoryBlock ours;
        juce::AudioProcessor::copyXmlToBinary (*pluginXmlIn (before), ours);
        // Cuts the end off the inner blob only. The outer document built below stays intact, so
        // the damaged part is the plug-in's own state and not the host's wrapper.
        truncatedComponent.append (ours.getData(), ours.getSize() - 20);
    }
    auto head = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int) before.getSize());
    head->getChildByName ("IComponent")->deleteAllChildElements();
    head->getChildByName ("IComponent")->addTextElement (truncatedComponent.toBase64Encoding());
    juce::MemoryBlock truncated;
    juce::AudioProcessor::copyXmlToBinary (*head, truncated);

    for (const auto& blob : { hostStateWith (before, foreign), truncated })
    {
        load (*plugin, blob);
        EXPECT_EQ (stateOf (*plugin), before);
    }
}

} // namespace odachron
