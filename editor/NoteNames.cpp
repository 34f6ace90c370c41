/*
 * Spells MIDI note numbers as text, singly, as a shortened list or as the line for one pad; middle
 * C (60) reads C3, or C5 where the text says FL.
 */
#include "editor/KitEditor.h"

namespace odachron
{

namespace
{
    juce::String midiName (int note, int octaveForMiddleC)
    {
        return juce::MidiMessage::getMidiNoteName (note, true, true, octaveForMiddleC);
    }
}

juce::String noteName (int note)
{
    return midiName (note, 3) + juce::String (juce::CharPointer_UTF8 ("   \xc2\xb7   FL ")) + midiName (note, 5);
}

juce::String noteListText (const juce::Array<int>& notes, int limit)
{
    if (notes.isEmpty())
        return "(no notes)";
    juce::StringArray names;
    for (int i = 0; i < juce::jmin (limit, notes.size()); ++i)
        names.add (midiName (notes[i], 3));
    auto text = names.joinIntoString (", ");
    // With limit 2, notes 36, 38 and 40 read "C1, D1 and 1 more".
    if (notes.size() > limit)
        text << " and " << (notes.size() - limit) << " more";
    return text;
}

juce::String KitEditor::padNoteLine (int pad) const
{
    const int keys = kitProcessor.keysPad.load();
    if (pad == keys)
    {
        // Either bound may be the larger, so they are put in order for display.
        const int low = kitProcessor.keysLow.load(), high = kitProcessor.keysHigh.load();
        return "Keys " + midiName (juce::jmin (low, high), 3) + " - " + midiName (juce::jmax (low, high), 3);
    }
    const auto notes = kitProcessor.notesForPad (pad);
    if (notes.isEmpty())
        return "No notes";
    const int defaultNote = kitProcessor.kit.pads[(size_t) pad].defaultNote;
    // The default note leads while the pad still has it, otherwise the first in the list; three
    // notes add "+2".
    auto line = noteName (notes.contains (defaultNote) ? defaultNote : notes.getFirst());
    if (notes.size() > 1)
        line << "   +" << (notes.size() - 1);
    return line;
}

} // namespace odachron
