/*
 * Feeds arbitrary bytes to the plug-in's state, preset, default-notes and MIDI file readers, then
 * checks what each let through. Refused input is an acceptable outcome; accepted input must leave
 * sane parameters and notes, survive a save and reload, or render to finite audio, depending on
 * the target. Every check ends in require(), which aborts the program on failure. Processors are
 * kept between inputs under their target's name, so the state and preset targets first put theirs
 * back to a known start. Several targets write under the home folder, so useTemporaryHome() has to
 * run before them.
 */
#include "fuzz/FuzzTargets.h"

#include "plugin/KitProcessor.h"
#include "plugin/MidiFileEvents.h"
#include "plugin/OfflineHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace odachron
{

namespace fuzzing
{
namespace
{
    [[noreturn]] void broken (const char* target, const juce::String& what)
    {
        std::fprintf (stderr, "fuzz target %s: %s\n", target, what.toRawUTF8());
        std::fflush (stderr);
        std::abort();
    }

    // The message is an ordinary argument, built on every call even when the condition holds, so
    // it must be possible to evaluate it in both cases.
    void require (bool condition, const char* target, const juce::String& what)
    {
        if (! condition)
            broken (target, what);
    }

    // The home folder follows HOME, so after useTemporaryHome() these files land in the temporary
    // one.
    juce::File scratchFile (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }

    // A failed write is reported under "setup", which keeps a disk problem apart from a reader's
    // broken promise. For size 0 JUCE deletes the file instead of writing it, so an empty input
    // reaches the reader as a missing file.
    void writeInput (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        if (! file.replaceWithData (data, size))
            broken ("setup", "cannot write " + file.getFullPathName());
    }

    /** Every parameter finite and inside its range, and the parameter state made of PARAM
        children only: what a reader let through reaches the engine and the next save. */
    void requireSaneParameters (KitProcessor& processor, const char* target)
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            // A parameter without a range has nothing to be checked against.
            if (ranged == nullptr)
                continue;
            const auto id = ranged->getParameterID();
            const float raw = processor.valueTreeState.getRawParameterValue (id)->load();
            const auto& range = ranged->getNormalisableRange();
            require (std::isfinite (raw) && raw >= range.start && raw <= range.end, target,
                     id + " is " + juce::String (raw) + ", outside " + juce::String (range.start) + ".."
                         + juce::String (range.end));
            // The value in the tree state and the parameter's own normalised value are read
            // separately, so both are checked.
            const float normalised = ranged->getValue();
            require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, target,
                     id + " reads " + juce::String (normalised) + " normalised");
        }
        for (const auto& child : processor.valueTreeState.state)
            require (child.hasType ("PARAM"), target,
                     "the parameter state holds a " + child.getType().toString() + " child");
    }

    void requireSaneNoteMap (const KitProcessor& processor, const char* target)
    {
        for (int note = 0; note < 128; ++note)
        {
            // -1 is the only value accepted besides a real pad index.
            const auto entry = processor.lookupNote (note);
            require (entry.pad >= -1 && entry.pad < processor.numPads(), target,
                     "note " + juce::String (note) + " plays pad " + juce::String (entry.pad));
        }
        const int keysPad = processor.keysPad.load();
        require (keysPad >= -1 && keysPad < processor.numPads(), target, "Keys pad " + juce::String (keysPad));
        for (const int keysNote : { processor.keysLow.load(), processor.keysHigh.load(), processor.keysRoot.load() })
            require (keysNote >= 0 && keysNote <= 127, target, "Keys note " + juce::String (keysNote));
    }

    // Normalised values in the processor's parameter order, so that two snapshots can be compared
    // position by position with ==.
    std::vector<float> parameterValues (KitProcessor& processor)
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    juce::MemoryBlock stateOf (KitProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    /** Each target's own processor, made on first use (after HOME is set) and kept, as a host
        keeps its instance, so that the targets of one program do not see each other's state. */
    std::map<std::string, std::unique_ptr<KitProcessor>>& processors()
    {
        // Being local, the map is built on the first call rather than during static
        // initialisation. Adding a target's processor does not move the others, so references to
        // them stay valid until releaseProcessors().
        static std::map<std::string, std::unique_ptr<KitProcessor>> all;
        return all;
    }

    KitProcessor& processorFor (const char* target)
    {
        // The lookup inserts an empty pointer for a target not seen before, which the next line
        // fills.
        auto& processor = processors()[target];
        if (processor == nullptr)
            processor = std::make_unique<KitProcessor>();
        return *processor;
    }
}

// Without this call the processors would live until static destruction, after main has returned.
// References obtained from processorFor() are dangling afterwards.
void releaseProcessors()
{
    processors().clear();
}

void runStateBlob (const uint8_t* data, size_t size)
{
    constexpr auto target = "state-blob";
    auto& processor = processorFor (target);
    // Taken once, before the first input is applied, so it holds the state of an untouched
    // processor.
    static const auto initial = stateOf (processor);
    // Every input starts from the default state, restored only when an input changed it.
    static bool changed = false;
    if (changed)
        processor.setStateInformation (initial.getData(), (int) initial.getSize());

    // The plug-in interface takes an int length, so a larger size is capped rather than allowed to
    // wrap to a negative one.
    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    requireSaneParameters (processor, target);
    requireSaneNoteMap (processor, target);

    // What was accepted saves, and that save reloads as itself.
    const auto saved = stateOf (processor);
    // Decides two things: whether the round trip below is worth running, and whether the next
    // input has to restore the initial state first.
    changed = saved != initial;
    if (! changed)
        return;
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    require (stateOf (processor) == saved, target, "a saved state does not reload as itself");
}

void runPresetFile (const uint8_t* data, size_t size)
{
    constexpr auto target = "preset-file";
    auto& processor = processorFor (target);
    auto& presets = processor.presetManager;
    // Init gives every input the same start, and its name is what must still be current if the
    // load fails.
    presets.loadInit();
    const auto notesBefore = processor.writeNotes();

    // The path has to match the name loaded next: "Fuzz/input" is the file "input" plus the preset
    // extension in the folder "Fuzz".
    writeInput (presets.presetsFolder().getChildFile ("Fuzz").getChildFile ("input" + presets.extension), data, size);
    const bool loaded = presets.loadPreset ("Fuzz/input");
    require (presets.currentName() == (loaded ? "Fuzz/input" : "Init"), target,
             "the current preset is '" + presets.currentName() + "' after a load that returned " + (loaded ? "true" : "false"));
    requireSaneParameters (processor, target);
    require (processor.writeNotes().isEquivalentTo (notesBefore), target, "a preset changed the note map");
    if (! loaded)
        return;

    // What was loaded saves, and that file loads back as the same values.
    const auto values = parameterValues (processor);
    require (presets.savePreset ("Fuzz/resaved"), target, "a loaded preset does not save");
    // Going back to Init first means the comparison can't pass merely because the values were
    // still in place from the first load.
    presets.loadInit();
    require (presets.loadPreset ("Fuzz/resaved") && parameterValues (processor) == values, target,
             "a loaded preset does not save and load back as itself");
}

void runDefaultNotes (const uint8_t* data, size_t size)
{
    constexpr auto target = "default-notes";
    // The file's place is known only to a processor.
    const auto file = processorFor (target).defaultNotesFile();
    writeInput (file, data, size);
    {
        KitProcessor processor;
        requireSaneNoteMap (processor, target);
        requireSaneParameters (processor, target);
    }
    // Left in place, the file would also be read by any processor created later, such as another
    // target's on its first use.
    file.deleteFile();
}

void runMidiFile (const uint8_t* data, size_t size)
{
    constexpr auto target = "midi-file";
    const auto file = scratchFile ("odachron-fuzz-input.mid");
    writeInput (file, data, size);

    MidiFileEvents performance;
    // A non-empty result is the reader's error message: the file was refused, which is fine.
    if (readMidiFile (file, performance).isNotEmpty())
        return;

    // Starting from 0 also rules out a negative time for the first event. Equal times are allowed,
    // going backwards is not.
    double previous = 0.0;
    for (const auto& event : performance.events)
    {
        require (std::isfinite (event.seconds) && event.seconds >= previous, target,
                 "an event at " + juce::String (event.seconds) + " s after one at " + juce::String (previous) + " s");
        previous = event.seconds;
    }
    for (const auto& change : performance.tempoChanges)
        require (std::isfinite (change.seconds) && std::isfinite (change.bpm) && change.bpm > 0.0, target,
                 "a tempo of " + juce::String (change.bpm) + " bpm at " + juce::String (change.seconds) + " s");

    // Short performances are played too, at a low rate and with a short tail, to keep each run fast.
    OfflineRenderSettings settings;
    settings.sampleRate = 8000.0;
    settings.tailSeconds = 0.05;
    auto& processor = processorFor (target);
    OfflineHost host (processor, settings);
    const auto length = host.renderLength (performance);
    const bool refused = host.checkRenderLength (performance).isNotEmpty();
    // A refused render must report exactly 0 samples. An accepted one needs at least 1 and at most
    // maxRenderSeconds plus one second, each second being 8000 samples here.
    require (refused ? length == 0 : length > 0 && length <= (juce::int64) std::ceil ((maxRenderSeconds + 1.0) * settings.sampleRate),
             target, "a render length of " + juce::String (length) + " samples" + (refused ? " for a refused render" : ""));
    // Only renders of up to 2 seconds, 16000 samples, go on to be played, which also keeps the
    // length well within an int below.
    if (refused || length > (juce::int64) (2.0 * settings.sampleRate))
        return;

    const auto audio = host.render (performance, OfflineHost::Outputs::mainOnly);
    require (audio.getNumSamples() == (int) length, target, "the render is not as long as it said");
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            require (std::isfinite (audio.getSample (ch, i)), target, "the render is not finite");
}

// The one list that the fuzzers and the replay test share. It is built once and never changed, so
// pointers to its entries stay valid for the rest of the run.
const std::vector<Target>& targets()
{
    static const std::vector<Target> all {
        { "state-blob", runStateBlob },
        { "preset-file", runPresetFile },
        { "default-notes", runDefaultNotes },
        { "midi-file", runMidiFile },
    };
    return all;
}

// The match is exact and case-sensitive; an unknown name gives nullptr, which the caller has to
// handle.
const Target* targetNamed (const juce::String& name)
{
    for (const auto& t : targets())
        if (name == t.name)
            return &t;
    return nullptr;
}

void useTemporaryHome()
{
    // createTempFile() only picks an unused name, so the folder still has to be made.
    auto home = juce::File::createTempFile ("fuzz-home");
    home.createDirectory();
    // The final 1 replaces a HOME that is already set; with 0 the user's real home would stay in
    // use.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}
}

} // namespace odachron
