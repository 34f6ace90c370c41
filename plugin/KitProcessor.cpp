/*
 * Builds the audio processor from one kit definition, with its buses, parameters, presets and
 * engine, and answers the host's questions about them. Construction looks up the raw parameter
 * values once and gives the engine its first snapshot, so later code reads plain atomics. Both the
 * live engine and the short-lived ones behind the offline renderings come from makeEngine, which
 * gives them the chosen kernels. The host calls prepareToPlay before playing and releaseResources
 * after; between the two, the prepared flag makes applyBusLayouts refuse changes.
 */
#include "plugin/KitProcessor.h"

#include "common/ParameterScheme.h"
#include "engine/render/HitRenderer.h"
#include "plugin/TreeParameterValues.h"

namespace odachron
{

namespace
{
    // Spaces are not valid in a value tree's type name, so a kit named "Big Room" keeps its state
    // under "BigRoom".
    juce::Identifier stateType (const KitDefinition& kit)
    {
        return kit.name.removeCharacters (" ");
    }
}

// The order fixes the bus numbers used elsewhere: main is 0, pad p is p + 1 and the reverb comes
// last, so with 8 pads it is bus 9.
juce::AudioProcessor::BusesProperties KitProcessor::busesFor (const KitDefinition& kit)
{
    auto buses = BusesProperties().withOutput ("Main", juce::AudioChannelSet::stereo(), true);
    for (const auto& pad : kit.pads)
        buses = buses.withOutput (pad.name, juce::AudioChannelSet::stereo(), true);
    return buses.withOutput ("Reverb", juce::AudioChannelSet::stereo(), true);
}

// The base class is built before the kit member, which is why the buses are made from
// kitDefinition() rather than from kit.
KitProcessor::KitProcessor (UserFolders userFolders)
    : juce::AudioProcessor (busesFor (kitDefinition())),
      kit (kitDefinition()),
      valueTreeState (*this, nullptr, stateType (kit), kit.layoutFactory()),
      presetManager (*this, valueTreeState, kit.name, kit.presetExtension),
      engine (makeEngine (juce::Time::currentTimeMillis()))
{
    for (size_t p = 0; p < kit.pads.size(); ++p)
    {
        muteValues[p] = rawParameterPointer (kit.pads[p].muteParamId);
        ownOutValues[p] = rawParameterPointer (kit.pads[p].ownOutParamId);
    }
    reverbOwnOutValue = rawParameterPointer (common::masterId::reverbOwnOut);

    // The engine's first snapshot resolves its parameter pointers, which allocates: do it here
    // on the message thread, so that no audio block ever does.
    engine->updateParameters (liveValues);
    outputGain.setCurrentAndTargetValue (1.0f);
    presetManager.writesFiles = userFolders == UserFolders::written;
    presetManager.installFactoryPresets (kit.factoryPresets, kit.factoryPresetVersion);
    resetNotesToDefaults();
    loadUserDefaultNotes();
}

// Members are destroyed in reverse order, so the engine goes before the parameter tree it reads.
KitProcessor::~KitProcessor() = default;

const juce::String KitProcessor::getName() const { return kit.name; }

void KitProcessor::replaceEngine (std::unique_ptr<KitEngine> newEngine)
{
    // The old engine is destroyed by this assignment, so no block may be using it; the new one
    // must not be null.
    engine = std::move (newEngine);
    engine->useKernels (*engineKernelChoice);
    engine->updateParameters (liveValues);
}

void KitProcessor::useEngineKernels (const EngineKernels& kernels) noexcept
{
    // Only the address is kept, so the kernels must outlive this processor.
    engineKernelChoice = &kernels;
    engine->useKernels (kernels);
}

std::unique_ptr<KitEngine> KitProcessor::makeEngine (juce::int64 seed) const
{
    auto made = kit.engineFactory (seed);
    // Also runs while the constructor initialises engine; engineKernelChoice is declared before it
    // and so is already set.
    made->useKernels (*engineKernelChoice);
    return made;
}

void KitProcessor::renderHitPreview (int pad, double sampleRate, double maxSeconds, double shownPerDry, HitPreview& into)
{
    // These values outlive the temporary engine that reads them, and the live engine is not
    // touched.
    const TreeParameterValues values { valueTreeState };
    odachron::renderHitPreview (*makeEngine (offlineSeed), values, pad, sampleRate, maxSeconds, shownPerDry, into);
}

juce::AudioBuffer<float> KitProcessor::renderHit (int pad, bool withReverb, double sampleRate, double maxSeconds)
{
    const TreeParameterValues values { valueTreeState };
    return renderSingleHit (*makeEngine (offlineSeed), values, pad, withReverb, sampleRate, maxSeconds);
}

void KitProcessor::prepareToPlay (double sampleRate, int)
{
    // Set even for a rate that is refused below, so bus changes stay blocked until
    // releaseResources.
    prepared = true;
    rateIsUsable = isUsableSampleRate (sampleRate);
    if (! rateIsUsable)
        return; // the engine keeps its last good preparation; blocks are silent until the next

    engine->updateParameters (liveValues); // so the reverb starts at the current room size
    engine->prepare (sampleRate);
    // Gain changes ramp over 50 ms, 2400 samples at 48 kHz; the next line jumps straight to the
    // current setting, so playback does not start with a fade.
    outputGain.reset (sampleRate, 0.05);
    outputGain.setCurrentAndTargetValue (outputStage::decibelsToGain (engine->masterValues()[common::Master::output]));
}

void KitProcessor::releaseResources() { prepared = false; }
double KitProcessor::getTailLengthSeconds() const { return kit.tailSeconds; }
bool KitProcessor::acceptsMidi() const { return true; }
bool KitProcessor::producesMidi() const { return false; }
bool KitProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KitProcessor::createEditor()
{
    return createKitEditor (*this);
}

bool KitProcessor::hasEditor() const { return true; }
int KitProcessor::getNumPrograms() { return 1; }
int KitProcessor::getCurrentProgram() { return 0; }
void KitProcessor::setCurrentProgram (int) {}
// Hosts and validators expect the one program to have a name: the current preset's.
const juce::String KitProcessor::getProgramName (int index)
{
    if (index != 0)
        return {};
    const auto name = presetManager.currentName();
    return name.isNotEmpty() ? name : juce::String ("Init");
}
void KitProcessor::changeProgramName (int, const juce::String&) {}

bool KitProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty() || layouts.outputBuses.getReference (0) != juce::AudioChannelSet::stereo())
        return false;
    for (int i = 1; i < layouts.outputBuses.size(); ++i)
    {
        const auto& set = layouts.outputBuses.getReference (i);
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

juce::String KitProcessor::outputName (int index) const
{
    return index >= 0 && index < numPads() ? kit.pads[(size_t) index].name : juce::String ("Reverb");
}

bool KitProcessor::isOwnOutputOn (int index) const
{
    const auto* value = index >= 0 && index < numPads() ? ownOutValues[(size_t) index] : reverbOwnOutValue;
    return value->load() > 0.5f;
}

bool KitProcessor::isOutputBusActive (int index) const
{
    // Output indices count from the first pad, so the main bus at 0 is skipped: pad 0 is bus 1.
    return index >= 0 && busFirstChannel (index + 1, getTotalNumOutputChannels()) >= 0;
}

int KitProcessor::busFirstChannel (int busIndex, int numChannels) const
{
    if (busIndex < 0 || busIndex >= getBusCount (false))
        return -1;
    const auto* bus = getBus (false, busIndex);
    if (bus == nullptr || bus->getNumberOfChannels() < 1)
        return -1;
    const int first = getChannelIndexInProcessBlockBuffer (false, busIndex, 0);
    // Both channels must fit: a bus starting at channel 2 needs a buffer of at least 4 channels,
    // and with 3 it gives -1.
    return first >= 0 && first + 1 < numChannels ? first : -1;
}

std::atomic<float>* KitProcessor::rawParameterPointer (const char* id)
{
    // A kit without the parameter reads it as 0 (off, 0 dB).
    static std::atomic<float> missing { 0.0f };
    // Callers can load the result without a null check; the fallback is shared by all instances,
    // so it must only be read.
    auto* value = valueTreeState.getRawParameterValue (id);
    return value != nullptr ? value : &missing;
}

} // namespace odachron

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new odachron::KitProcessor();
}
