/*
 * Locates a built VST3 or LV2 bundle, loads it through JUCE's hosting classes and gives tests ways
 * to look inside the result. Loading resolves the bundle's path, turns it into the identifier its
 * format expects, a file path for VST3 or a URI for LV2, and creates an instance from the single
 * description found. The parameter helpers work on that instance, while the library lookup
 * resolves the path again and depends on the bundle already being loaded in this process.
 */
#include "host/BundleHost.h"

#include <cstdlib>
#include <dlfcn.h>

namespace odachron
{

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
        // An unset variable and one set to nothing both fall through to the path compiled in. A
        // relative value is resolved against the working directory, and an absolute one is taken
        // as it is.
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
            // JUCE's LV2 host loads every bundle on LV2_PATH (by default the user's and the system's
            // folders) before it searches ours. Pointing it at our folder alone keeps an installed
            // copy with the same URI from standing in for the bundle under test.
            const auto folder = bundlePath (format).getParentDirectory().getFullPathName();
            // This overwrites any existing value and lasts for the rest of the process, so it also
            // affects later LV2 loads. It has to come before the format object is created, which
            // reads the variable.
            setenv ("LV2_PATH", folder.toRawUTF8(), 1);
            pluginFormat = std::make_unique<juce::LV2PluginFormat>();
            const auto uris = pluginFormat->searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
            if (! uris.contains (ODACHRON_LV2_URI))
            {
                error = "the LV2 search did not find " ODACHRON_LV2_URI;
                return nullptr;
            }
            identifier = ODACHRON_LV2_URI;
        }

        juce::OwnedArray<juce::PluginDescription> descriptions;
        pluginFormat->findAllTypesForFile (descriptions, identifier);
        // None and several are both errors, so the first description below is the only candidate.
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
        // Clearing the top bit keeps the ID within 0 to 2147483647. A hash of -1, for example,
        // becomes 0xffffffff, then 0x7fffffff, and gives "2147483647".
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
            // The filter goes by displayed name, so a parameter of the plug-in's own called
            // "Bypass" would be dropped too. The rest keep the plug-in's order.
            if (name != "Bypass" && ! name.startsWith ("MIDI CC "))
                own.add (p);
        }
        return own;
    }

    const void* libraryAddress (Format format)
    {
        const auto library = format == Format::vst3
                                 ? bundlePath (format).getChildFile ("Contents/x86_64-linux/Taborix Odachron.so")
                                 : bundlePath (format).getChildFile ("libTaborix Odachron.so");
        // RTLD_NOLOAD yields a handle only if the library is already in the process, so this call
        // never loads it.
        void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return nullptr;
        const void* entry = dlsym (handle, format == Format::vst3 ? "GetPluginFactory" : "lv2_descriptor");
        dlclose (handle); // only the reference NOLOAD took
        return entry;
    }

    std::unique_ptr<juce::XmlElement> pluginXmlIn (const juce::MemoryBlock& hostState)
    {
        // The state is wrapped twice: JUCE's binary XML outside, and inside its IComponent element
        // base64 text that decodes to another binary XML block. Either layer failing to parse
        // gives null.
        const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
            return nullptr;
        juce::MemoryBlock component;
        component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }
}

} // namespace odachron
