/*
 * Builds a list of named renders, each holding a sample rate, a reference length in seconds and a
 * function that makes the audio with given engine kernels. goldenCases walks the pad table for
 * single hits and the factory presets for the demo groove, but renders nothing itself. The work
 * happens when renderGoldenCase looks up the kernels for an instruction set and calls the case's
 * function. Each such call makes its own KitProcessor, so no parameter or sound state passes
 * between cases. availableKernelSets tells a caller which sets to try on this machine.
 */
#include "GoldenCases.h"

#include "common/ParameterScheme.h"
#include "kit/plugin/DemoGroove.h"
#include "kit/plugin/KitDefinition.h"
#include "plugin/OfflineHost.h"
#include "plugin/PresetSelection.h"

#include <stdexcept>

namespace
{
    constexpr double hitSeconds = 8.0;

    /** A setting of a pad: every sound parameter and every fixed parameter of the pad's chain
        at a normalised position given by the parameter's place in the list. */
    struct PadSetting
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table below cannot capture anything.
        float (*position) (int index);
        bool masters; // the master parameters moved as well
    };

    // "mixed" sends neighbours opposite ways: index 0 goes to 0.25, 1 to 0.8, 2 to 0.25 again.
    const PadSetting padSettings[] {
        { "low", [] (int) { return 0.1f; }, false },
        { "high", [] (int) { return 0.9f; }, false },
        { "mixed", [] (int index) { return index % 2 == 0 ? 0.25f : 0.8f; }, true },
    };

    /** The fixed parameters that shape a hit rendered with Living off (the Living ones do not,
        mute and own output do not reach a single hit). */
    const ParamKind chainKinds[] { Kind::drive, Kind::crush, Kind::crushFade, Kind::distance, Kind::level, Kind::pan,
                                   Kind::space };

    void setNormalised (KitProcessor& processor, const juce::String& id, float position)
    {
        auto* parameter = processor.valueTreeState.getParameter (id);
        // Throws, so an id built from a pad and a kind that matches no parameter stops the render
        // instead of quietly leaving a default in place.
        if (parameter == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        parameter->setValueNotifyingHost (position);
    }

    void applySetting (KitProcessor& processor, int pad, const PadSetting& setting)
    {
        const auto& row = padTable()[(size_t) pad];
        // One index runs through all three lists: with n sound parameters, the seven chain kinds
        // get n to n + 6 and the masters go on from n + 7. Adding or moving a parameter therefore
        // shifts those behind it and changes the "mixed" renders, while "low" and "high" ignore
        // the index.
        int index = 0;
        for (const auto& spec : row.params)
            setNormalised (processor, juce::String (row.id) + kindNames[(size_t) spec.kind], setting.position (index++));
        for (const ParamKind kind : chainKinds)
            setNormalised (processor, juce::String (row.id) + kindNames[(size_t) kind], setting.position (index++));
        if (setting.masters)
            for (const auto& master : common::masterParameters)
                if (master.kind != common::Master::reverbOwnOut)
                    setNormalised (processor, master.idSuffix, setting.position (index++));
    }

    GoldenCase hitCase (juce::String name, int pad, bool withReverb, const PadSetting* setting, double referenceSeconds)
    {
        // The lambda keeps the setting pointer itself, so it must outlive the case. Callers pass
        // nullptr, which leaves the parameters at their defaults, or an element of the static
        // padSettings.
        return { std::move (name), 48000.0, referenceSeconds, [pad, withReverb, setting] (const EngineKernels& kernels)
                 {
                     KitProcessor processor;
                     processor.useEngineKernels (kernels);
                     if (setting != nullptr)
                         applySetting (processor, pad, *setting);
                     return processor.renderHit (pad, withReverb, 48000.0, hitSeconds);
                 } };
    }

    GoldenCase demoCase (juce::String name, const juce::String& preset, double sampleRate, int blockSize,
                         double referenceSeconds)
    {
        // The preset name is captured as a string of its own, because the caller's variable is
        // gone by the time the case is rendered.
        return { std::move (name), sampleRate, referenceSeconds, [preset, sampleRate, blockSize] (const EngineKernels& kernels)
                 {
                     KitProcessor processor;
                     processor.useEngineKernels (kernels);
                     if (const auto error = selectPreset (processor, preset); error.isNotEmpty())
                         throw std::runtime_error (error.toStdString());
                     OfflineRenderSettings settings;
                     settings.sampleRate = sampleRate;
                     settings.blockSize = blockSize;
                     OfflineHost host (processor, settings);
                     return host.render (eventsFromMidiFile (demoGrooveMidiFile()), OfflineHost::Outputs::mainOnly);
                 } };
    }

    juce::String fileNamePart (const juce::String& text)
    {
        // Lower case comes first, as the list of kept characters has no capitals, and spaces must
        // survive it to become hyphens: "Gated Hits" gives "gated-hits". Names that differ only in
        // dropped characters would end up the same.
        return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 -").replaceCharacter (' ', '-');
    }
}

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;
    const auto& table = padTable();
    for (int pad = 0; pad < (int) table.size(); ++pad)
    {
        const juce::String id (table[(size_t) pad].id);
        cases.push_back (hitCase ("hit-" + id + "-reverb", pad, true, nullptr, 0.0));
        cases.push_back (hitCase ("hit-" + id + "-dry", pad, false, nullptr, 0.0));
    }

    // Each model's settings on the first pad it plays; the mixed setting is kept as a short WAV.
    std::vector<SynthModel> modelsSeen;
    for (int pad = 0; pad < (int) table.size(); ++pad)
    {
        const auto model = table[(size_t) pad].model;
        // A model already seen is skipped, so the table's order decides which pad stands for it,
        // and reordering pads can change these cases and their names.
        if (std::find (modelsSeen.begin(), modelsSeen.end(), model) != modelsSeen.end())
            continue;
        modelsSeen.push_back (model);
        // Taken by reference because the address of setting is stored in the case. A copy would be
        // gone after each round.
        for (const auto& setting : padSettings)
        {
            // Wrapped in a juce::String to compare the text, since == on two char pointers
            // compares addresses.
            const bool reference = juce::String (setting.name) == "mixed";
            cases.push_back (hitCase ("hit-" + juce::String (table[(size_t) pad].id) + "-" + setting.name, pad, true,
                                      &setting, reference ? 0.25 : 0.0));
        }
    }

    const auto& presets = kitDefinition().factoryPresets;
    for (const auto& preset : presets)
    {
        const juce::String name ("Factory/" + juce::String (preset.name));
        // Only the demo groove's own preset gets a reference length here, 0.5 s or 24,000 samples
        // at 48 kHz. The others pass 0.
        const bool reference = name == demoGroovePreset();
        cases.push_back (demoCase ("demo-" + fileNamePart (preset.name), name, 48000.0, 512, reference ? 0.5 : 0.0));
    }
    // The same preset once more at another sample rate and block size, as the loop above uses only
    // 48 kHz and blocks of 512.
    cases.push_back (demoCase ("demo-44100-blocks-333", demoGroovePreset(), 44100.0, 333, 0.0));
    return cases;
}

juce::AudioBuffer<float> renderGoldenCase (const GoldenCase& goldenCase, InstructionSet set)
{
    // Exceptions thrown for a missing parameter or preset pass through to the caller.
    return goldenCase.render (engineKernels::forSet (set));
}

std::vector<InstructionSet> availableKernelSets()
{
    // sse2 is listed in either case and comes first, with avx2 added only when the processor
    // reports it.
    if (engineKernels::processorFeatures().avx2)
        return { InstructionSet::sse2, InstructionSet::avx2 };
    return { InstructionSet::sse2 };
}

const char* kernelSetName (InstructionSet set) noexcept
{
    // Anything other than avx2 is called "sse2", so a further instruction set needs a branch of
    // its own here.
    return set == InstructionSet::avx2 ? "avx2" : "sse2";
}
