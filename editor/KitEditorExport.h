#pragma once

#include "plugin/KitProcessor.h"

namespace odachron
{

/** How exported and dragged hits are rendered: with the reverb tail, at 44.1 kHz, at most 12 s. */
namespace hitExport
{
    constexpr double sampleRate = 44100.0;
    constexpr double maxSeconds = 12.0;
}

/** Documents/<maker>/<plug-in name>/Exports, created when missing. */
juce::File exportsFolder();

/** The same folder, named only: what the editor shows before anything is exported, so that
    opening the window creates nothing in the user's documents. */
juce::File exportsFolderPath();

/** Removes the temporaries that exports interrupted by a killed program left in the exports
    folder (see staleTemporaryFiles); the editor calls it when it opens. */
void removeStaleExportTemporaries();

/** The file name of a pad's hit under a preset: the part of the preset name after its last "/",
    " - ", the pad name and ".wav", with what file systems reject taken out. */
juce::String exportFileName (const juce::String& presetName, const juce::String& padName);

/** Writes buffer as a 24-bit WAV. The target is replaced only by a complete file, so a failure
    leaves whatever was there before. */
bool writeWavFile (const juce::AudioBuffer<float>& buffer, const juce::File& file, double sampleRate);

/** Renders one hit of pad as exports do and writes it to file. */
bool exportHit (KitProcessor& processor, int pad, const juce::File& file);

/** Exports every pad, in kit order, into folder under the current preset's file names, replacing
    files of the same name. Returns how many were written. */
int exportKitInto (KitProcessor& processor, const juce::File& folder);

} // namespace odachron
