/*
 * Builds and runs the popup in which the user edits Keys mode and the notes of each pad. Changes
 * go straight into the processor, and the popup keeps no note list of its own: a timer compares
 * noteMapVersion and learnPad with the values last shown and calls refresh() when either differs.
 * refresh() sets the controls without notifications, so showing a state doesn't store it again.
 * showNotesPopup() ties the popup to the editor before launching it, and detach() is the one-way
 * end after which the timer and refresh() leave the processor alone.
 */
#include "editor/KitEditorNotesPopup.h"

#include "editor/Palette.h"
#include "editor/ScaledCallOutBox.h"

namespace
{
    constexpr int refreshHz = 15;
    constexpr int rowHeight = 28;

    /** "C3  (FL C5)": the note with middle C as C3, then as C5. */
    juce::String noteItemText (int note)
    {
        return juce::MidiMessage::getMidiNoteName (note, true, true, 3) + "  (FL "
             + juce::MidiMessage::getMidiNoteName (note, true, true, 5) + ")";
    }

    // Item ids are the note plus one, because a ComboBox reads id 0 as "nothing selected": note 0
    // is id 1 and note 127 is id 128. Code that reads or sets these boxes has to shift by the same
    // one.
    void fillWithNotes (juce::ComboBox& box)
    {
        for (int note = 0; note < 128; ++note)
            box.addItem (noteItemText (note), note + 1);
    }

    void styleLabel (juce::Label& label, const juce::String& text, const char* style, float height)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (makeFont (style, height));
    }
}

KitEditor::NotesPopup::NotesPopup (KitProcessor& processor)
    : kitProcessor (processor)
{
    setLookAndFeel (&lookAndFeel);
    const auto& pads = kitProcessor.kit.pads;

    styleLabel (keysTitle, "KEYS: play one sound in tune across the keyboard", "Bold", 12.0f);
    keysTitle.setColour (juce::Label::textColourId, Palette::text);
    styleLabel (keysHelp, "Inside this range the chosen sound plays in tune (the root note is its own pitch), instead of what "
                          "those notes normally play.", "Regular", 11.0f);
    keysHelp.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (keysTitle);
    addAndMakeVisible (keysHelp);

    // Ids here are the keysPad value plus two, so that "Off" (-1) is id 1, pad 0 is id 2 and pad 3
    // is id 5; refresh() uses the same shift.
    keysPadBox.addItem ("Off", 1);
    for (int i = 0; i < (int) pads.size(); ++i)
        keysPadBox.addItem (pads[(size_t) i].name, i + 2);
    keysPadBox.onChange = [this]
    {
        // Id 0 means no selection and would be stored as -2, so it is ignored.
        if (const int id = keysPadBox.getSelectedId(); id > 0)
            storeKeysValue (kitProcessor.keysPad, id - 2);
    };
    addAndMakeVisible (keysPadBox);

    const std::pair<juce::ComboBox*, std::atomic<int32_t>*> noteBoxes[] = {
        { &fromBox, &kitProcessor.keysLow }, { &toBox, &kitProcessor.keysHigh }, { &rootBox, &kitProcessor.keysRoot }
    };
    for (auto [box, value] : noteBoxes)
    {
        fillWithNotes (*box);
        // The init captures copy the two pointers, since the callback outlives the loop and the
        // array. What they point to are members of the popup and of the processor.
        box->onChange = [this, box = box, value = value]
        {
            if (const int id = box->getSelectedId(); id > 0)
                storeKeysValue (*value, id - 1);
        };
        addAndMakeVisible (*box);
    }

    styleLabel (fromLabel, "From", "Regular", 11.0f);
    styleLabel (toLabel, "to", "Regular", 11.0f);
    styleLabel (rootLabel, "Root", "Regular", 11.0f);
    styleLabel (notesTitle, "NOTES FOR EACH SOUND", "Bold", 12.0f);
    notesTitle.setColour (juce::Label::textColourId, Palette::text);
    styleLabel (notesHelp, "Learn, then play notes on your keyboard or pads: each one is added to that sound (and taken off any "
                           "other). Notes are saved with your project, not with presets.", "Regular", 11.0f);
    notesHelp.setJustificationType (juce::Justification::topLeft);
    for (auto* label : std::initializer_list<juce::Label*> { &fromLabel, &toLabel, &rootLabel, &notesTitle, &notesHelp })
        addAndMakeVisible (label);

    for (int i = 0; i < (int) pads.size(); ++i)
    {
        // Rows are held by pointer so that the reference captured in learnButton.onClick stays
        // valid when the vector grows.
        auto& row = *rows.emplace_back (std::make_unique<NoteRow>());
        styleLabel (row.nameLabel, pads[(size_t) i].name, "Bold", 12.0f);
        row.nameLabel.setColour (juce::Label::textColourId, pads[(size_t) i].colour);
        row.notesLabel.setFont (makeFont ("Regular", 11.5f));
        row.notesLabel.setColour (juce::Label::textColourId, Palette::text);
        row.learnButton.setClickingTogglesState (true);
        row.learnButton.setColour (juce::TextButton::buttonOnColourId, Palette::warning);
        // The button has already toggled when this runs, so its state is the new one. learnPad
        // holds a single index, so starting one pad ends learning on another, and refresh()
        // switches that other button off at once instead of at the next timer tick.
        row.learnButton.onClick = [this, i, &row]
        {
            kitProcessor.learnPad = row.learnButton.getToggleState() ? i : -1;
            refresh();
        };
        row.clearButton.onClick = [this, i] { kitProcessor.clearNotesForPad (i); };
        for (juce::Component* part : { (juce::Component*) &row.nameLabel, (juce::Component*) &row.notesLabel,
                                       (juce::Component*) &row.learnButton, (juce::Component*) &row.clearButton })
            addAndMakeVisible (part);
    }

    resetButton.setTooltip ("Back to the plugin's own note layout, with Keys off");
    resetButton.onClick = [this]
    {
        // Learning stops first; otherwise the next note played would be learned into the fresh
        // layout.
        kitProcessor.learnPad = -1;
        kitProcessor.resetNotesToDefaults();
    };
    useAsDefaultButton.setTooltip ("New copies of the plugin start with these notes and Keys settings");
    useAsDefaultButton.onClick = [this]
    {
        statusText.setText (kitProcessor.saveDefaultNotes()
                                ? juce::String ("Saved: new copies will start with this layout")
                                : "Couldn't save " + kitProcessor.defaultNotesFile().getFullPathName(),
                            juce::dontSendNotification);
    };
    addAndMakeVisible (resetButton);
    addAndMakeVisible (useAsDefaultButton);

    statusText.setFont (makeFont ("Regular", 11.0f));
    addAndMakeVisible (statusText);

    // Comes after the rows exist, because setSize() calls resized(), which places them. The fixed
    // strips and margins there take 224 pixels, so 266 leaves 42 spare; with 16 pads the height is
    // 448 + 266 = 714.
    setSize (580, rowHeight * (int) pads.size() + 266);
    refresh();
    startTimerHz (refreshHz);
}

KitEditor::NotesPopup::~NotesPopup()
{
    // Learning never outlives the popup that started it.
    detach();
    // A non-null owner is an editor that is still alive and would otherwise keep a pointer to a
    // destroyed listener.
    if (owner != nullptr)
        owner->removeComponentListener (this);
    // lookAndFeel is a member and goes before the Component base does, so the component must stop
    // pointing at it here.
    setLookAndFeel (nullptr);
}

// Meant to be called once per popup: a second call would replace owner, and the destructor
// unregisters only from the last one.
void KitEditor::NotesPopup::closeWith (juce::Component& editor)
{
    owner = &editor;
    editor.addComponentListener (this);
}

// Runs while the editor is being destroyed. detach() has to happen here and not wait for the
// destructor, because the box is deleted later, when the processor may be gone; the destructor's
// own detach() then returns at once.
void KitEditor::NotesPopup::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    owner = nullptr;
    detach();
    // There is no box when the popup is used outside a call-out; then detaching is all that
    // happens.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
    {
        box->exitModalState (0); // deletes the box, and this popup, asynchronously
        box->setVisible (false);
    }
}

// The first call writes to the processor, so it must come while the processor exists; later calls
// do nothing.
void KitEditor::NotesPopup::detach()
{
    if (detached)
        return;
    kitProcessor.learnPad = -1;
    detached = true;
    stopTimer();
    // Disabling the popup disables its children too, so no click can reach a callback that uses
    // the processor.
    setEnabled (false);
}

void KitEditor::NotesPopup::storeKeysValue (std::atomic<int32_t>& value, int newValue)
{
    // The value goes in before the version is raised. The other way round, a poller could record
    // the new version together with the old value and not look again.
    value = newValue;
    ++kitProcessor.noteMapVersion;
}

void KitEditor::NotesPopup::refresh()
{
    if (detached)
        return;
    // Both are read before the state they stand for, so a change that lands during the refresh
    // leaves a difference for the next tick to find.
    lastNoteMapVersion = kitProcessor.noteMapVersion.load();
    lastLearnPad = kitProcessor.learnPad.load();

    const int keys = kitProcessor.keysPad.load();
    keysPadBox.setSelectedId (keys + 2, juce::dontSendNotification);
    fromBox.setSelectedId (kitProcessor.keysLow.load() + 1, juce::dontSendNotification);
    toBox.setSelectedId (kitProcessor.keysHigh.load() + 1, juce::dontSendNotification);
    rootBox.setSelectedId (kitProcessor.keysRoot.load() + 1, juce::dontSendNotification);
    // The range and root have no effect while Keys is off (-1), so their boxes are greyed out.
    for (auto* box : { &fromBox, &toBox, &rootBox })
        box->setEnabled (keys >= 0);

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        auto& row = *rows[(size_t) i];
        row.notesLabel.setText (noteListText (kitProcessor.notesForPad (i), 6), juce::dontSendNotification);
        row.learnButton.setToggleState (i == lastLearnPad, juce::dontSendNotification);
    }
}

// Brings in changes made outside the popup's own controls, such as notes learned by playing; an
// idle tick costs two atomic reads.
void KitEditor::NotesPopup::timerCallback()
{
    if (kitProcessor.noteMapVersion.load() != lastNoteMapVersion || kitProcessor.learnPad.load() != lastLearnPad)
        refresh();
}

void KitEditor::NotesPopup::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panel);
}

// Each removeFrom call cuts its strip off what is left, so the order of the calls is the order on
// screen. A strip added here also needs room in the height set by the constructor.
void KitEditor::NotesPopup::resized()
{
    auto area = getLocalBounds().reduced (12, 10);

    keysTitle.setBounds (area.removeFromTop (20));
    keysHelp.setBounds (area.removeFromTop (30));
    auto keysRow = area.removeFromTop (28);
    keysPadBox.setBounds (keysRow.removeFromLeft (130));
    keysRow.removeFromLeft (10);
    fromLabel.setBounds (keysRow.removeFromLeft (36));
    fromBox.setBounds (keysRow.removeFromLeft (110));
    toLabel.setBounds (keysRow.removeFromLeft (22));
    toBox.setBounds (keysRow.removeFromLeft (110));
    keysRow.removeFromLeft (8);
    rootLabel.setBounds (keysRow.removeFromLeft (36));
    // Takes what the row has left: 556 pixels inside the margins less 462 used, so 94.
    rootBox.setBounds (keysRow);
    area.removeFromTop (16);

    notesTitle.setBounds (area.removeFromTop (20));
    notesHelp.setBounds (area.removeFromTop (30));
    for (auto& row : rows)
    {
        auto strip = area.removeFromTop (rowHeight).reduced (0, 2);
        row->nameLabel.setBounds (strip.removeFromLeft (110));
        row->clearButton.setBounds (strip.removeFromRight (56));
        strip.removeFromRight (6);
        row->learnButton.setBounds (strip.removeFromRight (64));
        // The notes fill the gap between name and Learn button. At the width of 580 the name ends
        // at 122 and the button starts at 442, so the label runs from 126 to 434.
        const int left = row->nameLabel.getRight() + 4;
        const int right = row->learnButton.getX() - 8;
        row->notesLabel.setBounds (left, strip.getY(), juce::jmax (0, right - left), strip.getHeight());
    }
    area.removeFromTop (10);

    auto buttons = area.removeFromTop (28);
    resetButton.setBounds (buttons.removeFromLeft (150));
    buttons.removeFromLeft (8);
    useAsDefaultButton.setBounds (buttons.removeFromLeft (200));
    statusText.setBounds (area.removeFromTop (22));
}

void KitEditor::showNotesPopup()
{
    auto popup = std::make_unique<NotesPopup> (kitProcessor);
    // Has to precede the move, which leaves popup empty.
    popup->closeWith (*this);
    launchScaledCallOutBox (std::move (popup), notesButton);
}
