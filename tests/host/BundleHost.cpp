#include "host/BundleHost.h"

namespace bundleHost
{
    juce::String formatName (Format format)
    {
        return format == Format::vst3 ? "VST3" : "LV2";
    }

    juce::File bundlePath (Format format)
    {
        // The same variables name other bundles to test, such as those a package installed.
        const auto* variable = format == Format::vst3 ? "ODACHRON_VST3_BUNDLE" : "ODACHRON_LV2_BUNDLE";
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (variable, {});
        if (fromEnvironment.isNotEmpty())
            return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
        return juce::File (format == Format::vst3 ? ODACHRON_VST3_BUNDLE : ODACHRON_LV2_BUNDLE);
    }

    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                     juce::String& error)
    {
        std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
        juce::String identifier;
        if (format == Format::vst3)
        {
            pluginFormat = std::make_unique<juce::VST3PluginFormat>();
            identifier = bundlePath (format).getFullPathName();
        }
        else
        {
            pluginFormat = std::make_unique<juce::LV2PluginFormat>();
            // The search also lists every LV2 plug-in installed on the machine.
            const auto uris = pluginFormat->searchPathsForPlugins (
                juce::FileSearchPath (bundlePath (format).getParentDirectory().getFullPathName()), false, false);
            if (! uris.contains (ODACHRON_LV2_URI))
            {
                error = "the LV2 search did not find " ODACHRON_LV2_URI;
                return nullptr;
            }
            identifier = ODACHRON_LV2_URI;
        }

        juce::OwnedArray<juce::PluginDescription> descriptions;
        pluginFormat->findAllTypesForFile (descriptions, identifier);
        if (descriptions.size() != 1)
        {
            error = "expected one plug-in in " + identifier + ", found " + juce::String (descriptions.size());
            return nullptr;
        }

        auto instance = pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
        return instance;
    }

    void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
    {
        plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin.prepareToPlay (sampleRate, blockSize);
    }

    juce::String vst3ParameterId (const juce::String& id)
    {
        return juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, Format format,
                                                  const juce::String& id)
    {
        const auto wanted = format == Format::vst3 ? vst3ParameterId (id)
                                                   : juce::String ("des:" ODACHRON_LV2_URI ":") + id;
        for (auto* p : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == wanted)
                    return p;
        return nullptr;
    }

    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
    {
        juce::Array<juce::AudioProcessorParameter*> own;
        for (auto* p : plugin.getParameters())
        {
            const auto name = p->getName (100);
            if (name != "Bypass" && ! name.startsWith ("MIDI CC "))
                own.add (p);
        }
        return own;
    }

    std::unique_ptr<juce::XmlElement> pluginXmlIn (const juce::MemoryBlock& hostState)
    {
        const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
            return nullptr;
        juce::MemoryBlock component;
        component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }
}
