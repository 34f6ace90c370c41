/*
 * Renders pads through the processor and writes them as 24-bit WAV files, one at a time or as a
 * whole kit. exportKitInto() goes through exportHit() for each pad and counts the files that were
 * written.
 */
#include "editor/HitExport.h"

#include "engine/WavFile.h"

juce::File exportsFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                      .getChildFile ("Corvalen")
                      .getChildFile (kitDefinition().name)
                      .getChildFile ("Exports");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

// Keeps what follows the last slash of the preset name: "Rock/Tight" and "Kick" give "Tight -
// Kick.wav".
juce::String exportFileName (const juce::String& presetName, const juce::String& padName)
{
    const auto lastPart = presetName.fromLastOccurrenceOf ("/", false, false);
    return juce::File::createLegalFileName (lastPart + " - " + padName + ".wav");
}

bool writeWavFile (const juce::AudioBuffer<float>& buffer, const juce::File& file, double sampleRate)
{
    return writeWav (file, buffer, sampleRate, WavFormat::pcm24).isEmpty();
}

bool exportHit (KitProcessor& processor, int pad, const juce::File& file)
{
    const auto hit = processor.renderHit (pad, true, hitExport::sampleRate, hitExport::maxSeconds);
    return writeWavFile (hit, file, hitExport::sampleRate);
}

// A failed pad does not stop the others; fewer files than numPads() tells the caller that some
// failed.
int exportKitInto (KitProcessor& processor, const juce::File& folder)
{
    const auto presetName = processor.presetManager.currentName;
    int written = 0;
    for (int pad = 0; pad < processor.numPads(); ++pad)
        if (exportHit (processor, pad, folder.getChildFile (exportFileName (presetName, processor.kit.pads[(size_t) pad].name))))
            ++written;
    return written;
}
