#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace odachron
{

/** Loads the built plug-in bundles through JUCE's hosting, the way a host does. */
namespace bundleHost
{
    enum class Format
    {
        vst3,
        lv2
    };

    juce::String formatName (Format format);
    juce::File bundlePath (Format format);

    /** The hosted instance, or nullptr with the reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                     juce::String& error);

    /** Sets rate and block size (keeping the bus layout) and prepares. */
    void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

    /** The ID a parameter ID string takes once the VST3 wrapper has hashed it. */
    juce::String vst3ParameterId (const juce::String& id);

    /** Our parameter with this ID, found through the hosted format's own parameter IDs. */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                                  const juce::String& id);

    /** The parameters the plug-in declares itself (without the wrapper's bypass and MIDI proxies). */
    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin);

    /** An address inside the loaded plug-in's shared library (its exported entry point), or
        null when the library is not loaded. */
    const void* libraryAddress (Format format);

    /** Our own state blob inside a VST3 host's state (its IComponent part, base64). */
    std::unique_ptr<juce::XmlElement> pluginXmlIn (const juce::MemoryBlock& hostState);

}

} // namespace odachron
