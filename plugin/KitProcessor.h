#pragma once

#include "engine/render/HitRenderer.h"
#include "engine/KitEngine.h"
#include "engine/OutputStage.h"
#include "kit/plugin/KitDefinition.h"
#include "plugin/FiniteParameterGuard.h"
#include "plugin/MidiEvent.h"
#include "plugin/NoteEntry.h"
#include "plugin/TreeParameterValues.h"
#include "presets/PresetManager.h"

#include <atomic>

namespace odachron
{

/** The plug-in's audio processor: buses, parameters, note map, live engine and saved state,
    all built from the kit definition. */
class KitProcessor : public juce::AudioProcessor
{
public:
    /** Whether the processor may write into the user's folders (the presets folder and the
        factory presets in it), as the plug-in does, or only reads them. */
    enum class UserFolders
    {
        written,
        onlyRead
    };

    explicit KitProcessor (UserFolders userFolders = UserFolders::written);
    ~KitProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================================
    // What the editor uses. Message thread; all of it is safe while audio runs.

    const KitDefinition& kit;
    juce::AudioProcessorValueTreeState valueTreeState;
    PresetManager presetManager;

    /** Per pad, counts the hits the processor triggered (notes and clicks); read only. */
    std::array<std::atomic<int32_t>, kMaxPads> hitCounters {};
    /** Bit p asks the next block to strike pad p, or to stop its roll; set with fetch_or. */
    std::atomic<uint32_t> padPressMask { 0 };
    std::atomic<uint32_t> padReleaseMask { 0 };

    // The note map's learn target, version and Keys mode; the operations below change them.
    std::atomic<int32_t> learnPad { -1 };
    std::atomic<int32_t> noteMapVersion { 0 };
    std::atomic<int32_t> keysPad { -1 };
    std::atomic<int32_t> keysLow { keysDefaults::low };
    std::atomic<int32_t> keysHigh { keysDefaults::high };
    std::atomic<int32_t> keysRoot { keysDefaults::root };

    // Outputs, as the editor shows them
    juce::String outputName (int index) const;
    bool isOwnOutputOn (int index) const;
    bool isOutputBusActive (int index) const;

    // Note map
    NoteTarget lookupNote (int note) const;
    NoteTarget resolveNote (int note) const;
    void setNote (int note, int pad, int variant, int semitones);
    juce::Array<int> notesForPad (int pad) const;
    void clearNotesForPad (int pad);
    void resetNotesToDefaults();
    void readNotes (const juce::ValueTree& tree);
    juce::ValueTree writeNotes() const;
    juce::File defaultNotesFile() const;
    bool saveDefaultNotes();

    /** One hit of one pad rendered offline with a fresh, fixed-seed engine. Message thread. */
    juce::AudioBuffer<float> renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds);

    /** What the wave view shows of a hit (see HitPreview) from one rendering, into a preview the
        caller keeps from one to the next, so that only the first allocates; each figure and
        sample what two renderHit calls give. Message thread. */
    void renderHitPreview (int pad, double sampleRate, double maxSeconds, double shownPerDry, HitPreview& into);

    int numPads() const noexcept { return (int) kit.pads.size(); }

    //==========================================================================================
    // What a misbehaving host gets (plugin/HostSafety.cpp)

    /** The sample rates the engine runs at; prepared at any other, the blocks are silent. */
    static bool isUsableSampleRate (double sampleRate) noexcept;

    /** The most MIDI events one block takes; the rest of a denser block is dropped and counted. */
    static constexpr int maxMidiEventsPerBlock = 16384;
    int droppedMidiEvents() const noexcept { return droppedEvents.load(); }

    //==========================================================================================

    /** Replaces the live engine and takes its first parameter snapshot here, so that no audio
        block allocates. Message thread, while no audio runs: before prepareToPlay, or between
        releaseResources and the next prepareToPlay. */
    void replaceEngine (std::unique_ptr<KitEngine> newEngine);

    /** Makes the live engine, every engine replaceEngine installs and every offline rendering's
        engine render with these kernels from now on (by default the widest this processor runs):
        for comparing instruction sets, each instance with its own. Message thread, while no
        audio runs. */
    void useEngineKernels (const EngineKernels& kernels) noexcept;

    /** The parameter tree as the live engine reads it (with the tree's change counts). */
    const ParameterValues& parameterValues() const noexcept { return liveValues; }

private:
    /** A fresh engine from the kit's factory, with this processor's kernels. */
    std::unique_ptr<KitEngine> makeEngine (juce::int64 seed) const;

    /** Made after the parameter tree, so that it sees each new value first. */
    FiniteParameterGuard finiteParameters { *this };

    /** The tree as the live engine reads it: with its change counts, a block's snapshot reads
        only the pads whose values moved. Declared before the engine, which keeps pointers into
        them. */
    ParameterChangeCounts parameterChanges { valueTreeState };
    TreeParameterValues liveValues { valueTreeState, &parameterChanges };

    // The live engine and the block state: audio thread only (and construction, prepareToPlay).
    // Declared after the parameter tree, so the engine that reads it is destroyed first.
    const EngineKernels* engineKernelChoice = &engineKernels::forThisProcessor();
    std::unique_ptr<KitEngine> engine;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    std::array<bool, kMaxPads> padMuted {};
    std::array<bool, kMaxPads> padWasMuted {};

    /** One packed entry per MIDI note; written by the note-map operations, read by blocks. */
    std::array<std::atomic<uint32_t>, 128> noteMap {};

    // Host safety: the rate and whether the host prepared and has not released yet.
    std::atomic<bool> rateIsUsable { true };
    std::atomic<bool> prepared { false };
    std::atomic<int> droppedEvents { 0 };
    bool wrapperStorageReserved = false; // audio thread

    /** Refuses layout changes between prepareToPlay and releaseResources. */
    bool applyBusLayouts (const BusesLayout& layouts) override;
    juce::AudioBuffer<float> longBlock; // audio thread
    /** Points a buffer shorter in memory than the block it carries at storage that holds it. */
    void makeRoomForBlock (juce::AudioBuffer<float>& buffer);
    /** Keeps the plug-in wrapper's audio and MIDI storage from growing on the audio thread. */
    void keepWrapperStorage (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    static BusesProperties busesFor (const KitDefinition& kit);
    std::atomic<float>* rawParameterPointer (const char* id);
    void loadUserDefaultNotes();

    // Block processing, split into its steps
    double hostTempo() const;
    void actOnMutes();
    void takeEditorRequests();
    EngineOutputs routeOutputs (juce::AudioBuffer<float>& buffer) const;
    int routedChannel (bool ownOutputOn, int busIndex, int numChannels) const;
    /** First channel of an output bus in a process buffer of numChannels; -1 when the bus is
        missing or disabled or its two channels are not both in the buffer. */
    int busFirstChannel (int busIndex, int numChannels) const;
    void renderPiece (const EngineOutputs& outputs, int from, int to);
    void learnNote (int note);
    void playNoteEvent (const MidiEvent& event, const NoteTarget& target);
    void applyOutputStage (juce::AudioBuffer<float>& buffer, int numSamples);

    // Looked up once, so the audio thread reads parameters without building ID strings
    std::array<std::atomic<float>*, kMaxPads> muteValues {};
    std::array<std::atomic<float>*, kMaxPads> ownOutValues {};
    std::atomic<float>* reverbOwnOutValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitProcessor)
};

/** The plug-in window for processor; defined by the editor, so the processor needn't see it. */
juce::AudioProcessorEditor* createKitEditor (KitProcessor& processor);

} // namespace odachron
