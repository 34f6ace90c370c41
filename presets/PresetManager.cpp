#include "presets/PresetManager.h"

#include "common/AtomicFileWrite.h"
#include "common/HomeFolder.h"
#include "common/ParameterState.h"
#include "common/XmlGuard.h"
#include "presets/PresetFileWalk.h"
#include "presets/PresetName.h"

PresetManager::PresetManager (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& s,
                              const juce::String& product, const juce::String& ext)
    : processor (p), state (s), stateType (s.state.getType()), productName (product), extension (ext)
{
}

juce::File PresetManager::presetsFolder() const
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile (JucePlugin_Manufacturer)
                      .getChildFile (productName)
                      .getChildFile ("Presets");
    if (writesFiles)
        common::createFolderInHome (folder);
    return folder;
}

bool PresetManager::savePreset (const juce::String& name)
{
    const auto file = presetFileFor (presetsFolder(), name, extension);
    if (file == juce::File())
        return false;

    if (! common::createFolderInHome (file.getParentDirectory()))
        return false;
    const std::scoped_lock lock (stateHandOver);
    const auto xml = common::parameterStateForSaving (state).createXml();
    if (xml == nullptr || ! writeXmlAtomically (*xml, file))
        return false;
    setCurrentName (name);
    return true;
}

bool PresetManager::loadPreset (const juce::String& name)
{
    if (const auto unwritten = unwrittenFactoryPresets.find (name); unwritten != unwrittenFactoryPresets.end())
        return loadPresetXml (juce::parseXML (unwritten->second).get(), name);
    const auto file = presetFileFor (presetsFolder(), name, extension);
    return file.existsAsFile() && loadPresetFile (file, name);
}

bool PresetManager::loadPresetFile (const juce::File& file, const juce::String& name)
{
    return loadPresetXml (parseGuardedXmlFile (file).get(), name);
}

bool PresetManager::loadPresetXml (const juce::XmlElement* xml, const juce::String& name)
{
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return false;

    const std::scoped_lock lock (stateHandOver);
    common::applyParameterState (state, juce::ValueTree::fromXml (*xml));
    setCurrentName (name);
    return true;
}

bool PresetManager::deletePreset (const juce::String& name)
{
    const auto file = presetFileFor (presetsFolder(), name, extension);
    return file.existsAsFile() && file.deleteFile();
}

bool PresetManager::deleteCurrentPreset()
{
    const std::scoped_lock lock (stateHandOver);
    auto preset = current.get();
    if (! preset.onDisk || ! deletePreset (preset.name))
        return false;
    preset.onDisk = false;
    current.set (preset);
    return true;
}

bool PresetManager::presetExists (const juce::String& name) const
{
    return presetFileFor (presetsFolder(), name, extension).existsAsFile();
}

juce::StringArray PresetManager::listPresets() const
{
    const auto root = presetsFolder();
    juce::StringArray names;
    for (const auto& file : findFilesFollowingLinks (root, "*" + extension))
    {
        const auto folder = file.getParentDirectory().getRelativePathFrom (root).replaceCharacter ('\\', '/');
        const auto base = file.getFileNameWithoutExtension();
        names.add (folder.isEmpty() || folder == "." ? base : folder + "/" + base);
    }
    for (const auto& [name, xml] : unwrittenFactoryPresets)
        names.addIfNotAlreadyThere (name);
    names.sort (true);
    return names;
}

juce::StringArray PresetManager::listFolders() const
{
    juce::StringArray folders;
    for (const auto& name : listPresets())
        if (name.containsChar ('/'))
            folders.addIfNotAlreadyThere (name.upToLastOccurrenceOf ("/", false, false));
    folders.sort (true);
    return folders;
}

void PresetManager::loadNext()
{
    const auto list = listPresets();
    if (list.isEmpty())
        return;
    const int i = list.indexOf (currentName());
    loadPreset (list[i < 0 ? 0 : (i + 1) % list.size()]);
}

void PresetManager::loadPrevious()
{
    const auto list = listPresets();
    if (list.isEmpty())
        return;
    const int i = list.indexOf (currentName());
    loadPreset (list[i <= 0 ? list.size() - 1 : i - 1]);
}

void PresetManager::loadInit()
{
    const std::scoped_lock lock (stateHandOver);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    setCurrentName ("Init");
}

void PresetManager::installFactoryPresets (const std::vector<FactoryPreset>& presets, int version)
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value"), versionProperty ("factoryVersion");

    // Every parameter at its default: built only once a preset needs writing, as it searches
    // the state for each parameter.
    juce::ValueTree base;
    auto defaultState = [&]
    {
        if (! base.isValid())
        {
            base = state.copyState();
            for (auto* parameter : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    if (auto child = base.getChildWithProperty (idProperty, ranged->paramID); child.isValid())
                        child.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        }
        return base.createCopy();
    };

    const auto folder = presetsFolder().getChildFile (factoryFolderName);
    if (writesFiles)
        common::createFolderInHome (folder);

    for (const auto& preset : presets)
    {
        const auto file = folder.getChildFile (juce::String (preset.name) + extension);
        if (file.existsAsFile())
            if (const auto existing = parseGuardedXmlFile (file))
                if (existing->getIntAttribute (versionProperty, 0) >= version)
                    continue;

        auto tree = defaultState();
        for (const auto& value : preset.values)
            if (auto child = tree.getChildWithProperty (idProperty, juce::String (value.paramId)); child.isValid())
                child.setProperty (valueProperty, value.value, nullptr);
        tree.setProperty (versionProperty, version, nullptr);

        if (const auto xml = tree.createXml())
        {
            if (writesFiles)
                writeXmlAtomically (*xml, file);
            else
                unwrittenFactoryPresets[folder.getFileName() + "/" + preset.name] = xml->toString();
        }
    }
}
