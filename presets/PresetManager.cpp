/*
 * Maps preset names such as "User/Kick" to XML files below one folder and moves parameter values
 * between those files and the live tree. Values and current name change together under
 * stateHandOver, so another thread that takes the same lock sees a matching pair.
 * installFactoryPresets has to run before factory presets can be listed or loaded from memory;
 * from then on they stand in for missing or unreadable files. Listings are read from disk at each
 * call, and next and previous find their place in them by name.
 */
#include "presets/PresetManager.h"

#include "common/files/PendingFile.h"
#include "common/files/HomeFolder.h"
#include "common/plugin/ParameterState.h"
#include "common/files/StaleTemporaryFiles.h"
#include "common/files/XmlGuard.h"
#include "presets/PresetFileWalk.h"

namespace
{
    /** The file a preset name stands for below the presets folder, or an empty juce::File when the
        name is empty, has an empty file part ("User/"), is absolute ("/", "~") or has a ".." part:
        such names would reach outside it or name no file. */
    juce::File presetFileFor (const juce::File& presetsFolder, const juce::String& name, const juce::String& extension)
    {
        if (name.isEmpty() || name.endsWithChar ('/') || juce::File::isAbsolutePath (name))
            return {};
        // Only a whole part equal to ".." is refused: "Kick..2" passes, while "a/../b" does not,
        // even though it would end up inside the folder.
        if (juce::StringArray::fromTokens (name, "/", "").contains (".."))
            return {};

        // The extension is appended to the text, not swapped in, so "Kick 1.5" keeps its ".5".
        const auto file = presetsFolder.getChildFile (name + extension);
        return file.isAChildOf (presetsFolder) ? file : juce::File();
    }
}

PresetManager::PresetManager (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& s,
                              const juce::String& product, const juce::String& ext)
    : processor (p), state (s), stateType (s.state.getType()), productName (product), extension (ext)
{
}

// Returns the path even when the folder could not be created, so callers find that out from their
// own file operations.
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

    // A name such as "Toms/Kick" may point into a folder that does not exist yet, and the write
    // needs it there.
    if (! common::createFolderInHome (file.getParentDirectory()))
        return false;
    // Held from reading the values until the name is set, so no load can slip in between and leave
    // this name on other values.
    const std::scoped_lock lock (stateHandOver);
    const auto xml = common::parameterStateForSaving (state).createXml();
    if (xml == nullptr || ! writeXmlAtomically (*xml, file))
        return false;
    setCurrentName (name);
    return true;
}

bool PresetManager::loadPreset (const juce::String& name)
{
    const auto file = presetFileFor (presetsFolder(), name, extension);
    // The file comes first, so a factory preset's file wins over the built-in data. A refused name
    // gives an empty juce::File, which does not exist, and falls through to the built-in lookup.
    if (file.existsAsFile() && loadPresetFile (file, name))
        return true;
    if (const auto* preset = builtInPreset (name))
    {
        applyState (factoryPresetState (*preset), name);
        return true;
    }
    return false;
}

bool PresetManager::loadPresetFile (const juce::File& file, const juce::String& name)
{
    // Reading and checking happen before applyState takes the lock, so a slow disk does not hold
    // up other threads and a bad file returns before anything has changed.
    const auto xml = parseGuardedXmlFile (file);
    if (xml == nullptr || ! xml->hasTagName (stateType.toString()))
        return false;

    applyState (juce::ValueTree::fromXml (*xml), name);
    return true;
}

void PresetManager::applyState (const juce::ValueTree& document, const juce::String& name)
{
    const std::scoped_lock lock (stateHandOver);
    common::applyParameterState (state, document);
    setCurrentName (name);
}

bool PresetManager::deletePreset (const juce::String& name)
{
    const auto file = presetFileFor (presetsFolder(), name, extension);
    // The existence test matters because JUCE's deleteFile also reports success for a missing
    // file. It fails for a refused name and for a folder too.
    return file.existsAsFile() && file.deleteFile();
}

bool PresetManager::deleteCurrentPreset()
{
    const std::scoped_lock lock (stateHandOver);
    // This is a copy, so the changed mark has to be stored back with set. A preset already marked
    // as off disk stops at the test below.
    auto preset = current.get();
    if (! preset.onDisk || ! deletePreset (preset.name))
        return false;
    preset.onDisk = false;
    current.set (preset);
    return true;
}

// Looks only for a file: a factory preset whose file is missing gives false here, though
// loadPreset can still load it.
bool PresetManager::presetExists (const juce::String& name) const
{
    return presetFileFor (presetsFolder(), name, extension).existsAsFile();
}

juce::StringArray PresetManager::Listing::notes() const
{
    juce::StringArray lines;
    if (cut)
        lines.add ("(not every preset is listed: too many files or folders)");
    if (unreadableNames > 0)
        lines.add (unreadableNames == 1
                       ? juce::String ("(1 file or folder is not listed: its name is not valid UTF-8)")
                       : "(" + juce::String (unreadableNames) + " files or folders are not listed: their names are not valid UTF-8)");
    return lines;
}

PresetManager::Listing PresetManager::listing() const
{
    const auto root = presetsFolder();
    const auto factoryFolder = root.getChildFile (factoryFolderName);
    Listing result;
    // Turns each file into the name that loadPreset takes: Toms/Kick below the root becomes
    // "Toms/Kick", and a file directly in the root, whose folder comes out as ".", becomes plain
    // "Kick". Backslashes from Windows paths become slashes to match.
    auto addNames = [&] (const FileWalk& walk, juce::StringArray& names)
    {
        for (const auto& file : walk.files)
        {
            const auto folder = file.getParentDirectory().getRelativePathFrom (root).replaceCharacter ('\\', '/');
            const auto base = file.getFileNameWithoutExtension();
            names.addIfNotAlreadyThere (folder.isEmpty() || folder == "." ? base : folder + "/" + base);
        }
        // Added to, not overwritten, because the lambda runs once for each of the two walks.
        result.cut = result.cut || walk.cut;
        result.unreadableNames += walk.unreadableNames;
    };

    // The factory folder has a walk of its own, so no number of the user's folders hides it.
    juce::StringArray factory;
    // The built-in names go in before the walk, so a preset whose file also exists is not listed
    // twice. A missing factory folder just adds no files.
    for (const auto& preset : factoryPresets)
        factory.add (juce::String (factoryFolderName) + "/" + preset.name);
    addNames (findFilesFollowingLinks (factoryFolder, "*" + extension), factory);
    factory.sort (true);

    juce::StringArray user;
    addNames (findFilesFollowingLinks (root, "*" + extension, { factoryFolder }), user);
    user.sort (true);

    // The parts are sorted apart and joined unsorted, which keeps the factory presets in front.
    result.names = factory;
    result.names.addArray (user);
    return result;
}

// Works from the preset names, so a folder that holds no preset directly is not offered:
// "A/B/Kick" gives "A/B" but not "A".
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
    // A current name that is not in the list gives -1 and starts at the first preset. Otherwise
    // the index wraps: in a list of three, 2 goes to 3 % 3 = 0.
    const int i = list.indexOf (currentName());
    loadPreset (list[i < 0 ? 0 : (i + 1) % list.size()]);
}

void PresetManager::loadPrevious()
{
    const auto list = listPresets();
    if (list.isEmpty())
        return;
    const int i = list.indexOf (currentName());
    // Both -1 (not listed) and 0 (the first) go to the last preset.
    loadPreset (list[i <= 0 ? list.size() - 1 : i - 1]);
}

void PresetManager::loadInit()
{
    // Covers the whole loop and the name, so a save on another thread waits until all parameters
    // are at their defaults.
    const std::scoped_lock lock (stateHandOver);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    setCurrentName ("Init");
}

// The pointer leads into factoryPresets and is valid only until installFactoryPresets replaces
// that vector.
const FactoryPreset* PresetManager::builtInPreset (const juce::String& name) const
{
    for (const auto& preset : factoryPresets)
        if (name == juce::String (factoryFolderName) + "/" + preset.name)
            return &preset;
    return nullptr;
}

juce::ValueTree PresetManager::factoryPresetState (const FactoryPreset& preset) const
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value"), versionProperty ("factoryVersion");

    // Works on a copy, so the sound being played does not change while preset files are written.
    auto tree = state.copyState();
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto child = tree.getChildWithProperty (idProperty, ranged->paramID); child.isValid())
                child.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
    // Must follow the defaults, which would otherwise overwrite these values. They are stored
    // unconverted, so they are in the parameter's own units, and an id the tree does not know is
    // skipped.
    for (const auto& value : preset.values)
        if (auto child = tree.getChildWithProperty (idProperty, juce::String (value.paramId)); child.isValid())
            child.setProperty (valueProperty, value.value, nullptr);
    tree.setProperty (versionProperty, factoryVersion, nullptr);
    return tree;
}

void PresetManager::installFactoryPresets (const std::vector<FactoryPreset>& presets, int version)
{
    // Stored before the writesFiles test, so the presets list and load even when nothing may be
    // written.
    factoryPresets = presets;
    factoryVersion = version;
    if (! writesFiles)
        return;

    // Saves that a killed program left unfinished leave their temporaries: gone at the next start.
    staleTemporaryFiles::removeAmong (findFilesFollowingLinks (presetsFolder(), "*.tmp").files);

    // A start that could not write them all (a full disk) writes the rest at the next start.
    const auto folder = presetsFolder().getChildFile (factoryFolderName);
    common::createFolderInHome (folder);
    for (const auto& preset : factoryPresets)
    {
        const auto file = folder.getChildFile (juce::String (preset.name) + extension);
        // With version 3, a file marked 3 or 4 is kept and one marked 2 is rewritten. A file
        // without the attribute counts as 0, and one that does not parse falls through to the
        // write.
        if (file.existsAsFile())
            if (const auto existing = parseGuardedXmlFile (file))
                if (existing->getIntAttribute ("factoryVersion", 0) >= version)
                    continue;

        if (const auto xml = factoryPresetState (preset).createXml())
            writeXmlAtomically (*xml, file);
    }
}
