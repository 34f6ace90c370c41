#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace odachron
{

/** The readers of files that come from outside, each fed one input of arbitrary bytes. The
    libFuzzer programs and the regression replay test call exactly these. A target returns for
    any input; when a reader breaks one of its promises (a parameter not finite or out of its
    range, a note-map field out of range, a save that does not reload as itself...) it prints
    what broke and aborts, so a fuzzer records the input as a crash and the replay test dies. */
namespace fuzzing
{
    struct Target
    {
        const char* name; // also the folder of its seeds and regression cases
        void (*run) (const uint8_t* data, size_t size);
    };

    /** A plug-in state blob as a host hands it to setStateInformation. */
    void runStateBlob (const uint8_t* data, size_t size);
    /** A preset file loaded by name from the presets folder. */
    void runPresetFile (const uint8_t* data, size_t size);
    /** DefaultNotes.xml, read by a processor as it is created. */
    void runDefaultNotes (const uint8_t* data, size_t size);
    /** A MIDI file read as the renderer reads it, and rendered when it is short. */
    void runMidiFile (const uint8_t* data, size_t size);

    const std::vector<Target>& targets();
    const Target* targetNamed (const juce::String& name);

    /** Deletes the processors the targets keep between inputs; the next input makes new ones. */
    void releaseProcessors();

    /** Points HOME at a fresh temporary folder so that the targets' files land there. Call it
        before anything asks JUCE for a special location. */
    void useTemporaryHome();
}

} // namespace odachron
