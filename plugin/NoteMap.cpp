/*
 * Keeps the table from MIDI notes to pads, with the keys range laid over it, and carries both to
 * and from a NOTES tree. Each map entry is one packed value, 0 meaning silence, so pad, variant
 * and transposition are always loaded and replaced together. Playing goes through resolveNote,
 * which tries the keys range before the table. Methods that change the table raise noteMapVersion
 * after their writes, so a reader who sees a new version can read the new entries. The default
 * notes file is written from writeNotes and loaded back by readNotes.
 */
#include "plugin/KitProcessor.h"

#include "common/files/PendingFile.h"
#include "common/files/XmlGuard.h"

#include <cmath>

namespace
{
    // The cast turns a negative note into a huge unsigned number, so one comparison rejects both
    // -1 and 128.
    bool inMidiRange (int note) noexcept { return (unsigned) note < 128u; }

    /** A whole number from a NOTES property, cut to [low, high]; fallback when it is absent or
        not finite. Text is read as JUCE reads an int (leading number, fraction cut off), but
        without overflowing on long digit strings. */
    int numberIn (const juce::ValueTree& tree, const juce::Identifier& name, int fallback, int low, int high)
    {
        if (! tree.hasProperty (name))
            return fallback;
        const auto& value = tree.getProperty (name);
        const double number = value.isString() ? value.toString().getDoubleValue() : (double) value;
        if (! std::isfinite (number))
            return fallback;
        // The limits are applied while the number is still a double, since casting one beyond
        // int's range is undefined: "99999999999" with limits -1 and 128 becomes 128.
        return (int) juce::jlimit ((double) low, (double) high, std::trunc (number));
    }
}

NoteTarget KitProcessor::lookupNote (int note) const
{
    if (! inMidiRange (note))
        return {};
    return noteEntry::unpack (noteMap[(size_t) note].load());
}

NoteTarget KitProcessor::resolveNote (int note) const
{
    const int pad = keysPad.load();
    if (pad >= 0 && pad < numPads())
    {
        const int low = keysLow.load(), high = keysHigh.load();
        // The ends may be stored in either order. With a range of 60 to 84 and root 60, note 67
        // plays the pad 7 semitones up.
        if (note >= std::min (low, high) && note <= std::max (low, high))
            return { pad, 0, note - keysRoot.load() };
    }
    return lookupNote (note);
}

void KitProcessor::setNote (int note, int pad, int variant, int semitones)
{
    if (! inMidiRange (note))
        return;
    // A pad outside the kit stores 0, which clears the note.
    noteMap[(size_t) note].exchange (pad >= 0 && pad < numPads() ? noteEntry::pack (pad, variant, semitones) : 0u);
    noteMapVersion.fetch_add (1);
}

juce::Array<int> KitProcessor::notesForPad (int pad) const
{
    juce::Array<int> notes;
    for (int note = 0; note < 128; ++note)
        if (noteEntry::padPlusOne (noteMap[(size_t) note].load()) == pad + 1)
            notes.add (note);
    return notes;
}

// Several notes may play one pad, so every entry is compared. The version rises once, even when
// none matched.
void KitProcessor::clearNotesForPad (int pad)
{
    for (auto& entry : noteMap)
        if (noteEntry::padPlusOne (entry.load()) == pad + 1)
            entry.exchange (0u);
    noteMapVersion.fetch_add (1);
}

void KitProcessor::resetNotesToDefaults()
{
    // Emptying the map first silences notes that the kit's defaults do not mention.
    for (auto& entry : noteMap)
        entry.exchange (0u);
    for (const auto& d : kit.defaultNotes)
        if (inMidiRange (d.note))
            noteMap[(size_t) d.note].exchange (d.pad >= 0 ? noteEntry::pack (d.pad, d.variant, d.semitones) : 0u);
    keysPad.exchange (-1);
    keysLow.exchange (keysDefaults::low);
    keysHigh.exchange (keysDefaults::high);
    keysRoot.exchange (keysDefaults::root);
    noteMapVersion.fetch_add (1);
}

void KitProcessor::readNotes (const juce::ValueTree& tree)
{
    // A tree of another type leaves the current mapping as it was.
    if (! tree.hasType ("NOTES"))
        return;

    for (auto& entry : noteMap)
        entry.exchange (0u);
    for (const auto& child : tree)
    {
        if (! child.hasType ("NOTE"))
            continue;
        // Out-of-range notes and pads are skipped, so they are read one past either end.
        const int note = numberIn (child, "note", -1, -1, 128);
        const int pad = numberIn (child, "pad", -1, -1, numPads());
        // In a kit of 20 pads, pad 40 was read as 20 and is rejected here; -1 fails as a huge
        // unsigned number.
        if (! inMidiRange (note) || (unsigned) pad >= (unsigned) numPads())
            continue;
        // Variant and semitones are cut to what their eight bits hold, because pack masks them: an
        // uncut variant of 256 would wrap to 0.
        noteMap[(size_t) note].exchange (noteEntry::pack (pad, numberIn (child, "variant", 0, 0, 255),
                                                          numberIn (child, "semitones", 0, -128, 127)));
    }
    // A tree without these properties gets the defaults, so keys mode is then off.
    keysPad.exchange (numberIn (tree, "keysPad", -1, -1, numPads() - 1));
    keysLow.exchange (numberIn (tree, "keysLow", keysDefaults::low, 0, 127));
    keysHigh.exchange (numberIn (tree, "keysHigh", keysDefaults::high, 0, 127));
    keysRoot.exchange (numberIn (tree, "keysRoot", keysDefaults::root, 0, 127));
    noteMapVersion.fetch_add (1);
}

juce::ValueTree KitProcessor::writeNotes() const
{
    juce::ValueTree tree ("NOTES");
    tree.setProperty ("keysPad", keysPad.load(), nullptr);
    tree.setProperty ("keysLow", keysLow.load(), nullptr);
    tree.setProperty ("keysHigh", keysHigh.load(), nullptr);
    tree.setProperty ("keysRoot", keysRoot.load(), nullptr);
    for (int note = 0; note < 128; ++note)
    {
        // Silent notes are left out; readNotes empties the map before filling it, so they come
        // back silent.
        const auto target = noteEntry::unpack (noteMap[(size_t) note].load());
        if (target.pad < 0)
            continue;
        juce::ValueTree child ("NOTE");
        child.setProperty ("note", note, nullptr);
        child.setProperty ("pad", target.pad, nullptr);
        child.setProperty ("variant", target.variant, nullptr);
        child.setProperty ("semitones", target.semitones, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

juce::File KitProcessor::defaultNotesFile() const
{
    return presetManager.presetsFolder().getParentDirectory().getChildFile ("DefaultNotes.xml");
}

bool KitProcessor::saveDefaultNotes()
{
    const auto xml = writeNotes().createXml();
    if (xml == nullptr)
        return false;
    return writeXmlAtomically (*xml, defaultNotesFile());
}

void KitProcessor::loadUserDefaultNotes()
{
    // Without a readable file the mapping in force stays.
    if (const auto xml = parseGuardedXmlFile (defaultNotesFile()))
        readNotes (juce::ValueTree::fromXml (*xml));
}
