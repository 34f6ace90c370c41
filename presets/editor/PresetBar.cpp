/*
 * Turns clicks into calls on the preset manager, then runs refresh() so that the name button
 * follows what the manager reports. Stepping and Init act at once, while the menu, deletion and
 * saving finish in later callbacks. Those callbacks hold a SafePointer to the bar and test it
 * first, since the bar can be destroyed while a menu or dialog is open. Saving passes from
 * promptAndSave() to saveAs(), which writes at once or waits for the answer to a second dialog.
 */
#include "presets/editor/PresetBar.h"

#include "editor/DrumLookAndFeel.h"
#include "editor/Palette.h"
#include "presets/editor/PresetDialog.h"
#include "presets/editor/PresetMenu.h"

namespace
{
    const juce::String noFolder { "(none)" };
    const juce::String savePrompt { "Choose a folder (or type a new one) and a name:" };
}

// m is kept by reference and must outlive the bar.
PresetBar::PresetBar (PresetManager& m) : manager (m)
{
    nameButton.setColour (juce::TextButton::buttonColourId, Palette::control.brighter (0.05f));
    nameButton.setTooltip ("Choose a preset");

    for (auto* button : { &nameButton, &prevButton, &nextButton, &saveButton, &deleteButton, &initButton })
        addAndMakeVisible (button);

    refresh();

    nameButton.onClick = [this] { showPresetMenu(); };
    prevButton.onClick = [this] { manager.loadPrevious(); refresh(); };
    nextButton.onClick = [this] { manager.loadNext(); refresh(); };
    initButton.onClick = [this] { manager.loadInit(); refresh(); };
    saveButton.onClick = [this] { promptAndSave(); };
    deleteButton.onClick = [this] { confirmAndDelete(); };
}

juce::String PresetBar::shownName (const CurrentPreset::Value& preset)
{
    return preset.onDisk ? preset.name : preset.name + " (not on disk)";
}

void PresetBar::refresh()
{
    // The comparison uses the marked text, so a file that disappears under an unchanged name still
    // updates both the text and the tooltip.
    const auto preset = manager.currentPreset();
    const auto text = shownName (preset);
    if (nameButton.getButtonText() != text)
    {
        nameButton.setButtonText (text);
        nameButton.setTooltip (preset.onDisk ? "Choose a preset"
                                             : "This sound's preset file was deleted: Save keeps it. Click to choose a preset");
    }
}

void PresetBar::resized()
{
    // The five side buttons take 192 px and the name button gets the rest, less 4 px a side: a 400
    // px bar leaves 208, so it is 200 wide. With under 8 px left, the inset falls to half of that.
    auto r = getLocalBounds();
    prevButton.setBounds (r.removeFromLeft (26));
    nextButton.setBounds (r.removeFromLeft (26));
    saveButton.setBounds (r.removeFromRight (52));
    deleteButton.setBounds (r.removeFromRight (42));
    initButton.setBounds (r.removeFromRight (46));
    nameButton.setBounds (r.reduced (juce::jmin (4, r.getWidth() / 2), 0));
}

void PresetBar::showPresetMenu()
{
    const auto listing = manager.listing();
    const auto& names = listing.names;
    auto menu = buildPresetMenu (names, manager.currentName());
    const auto notes = listing.notes();
    if (! notes.isEmpty())
        menu.addSeparator();
    // Notes take the IDs after the names and are disabled: 3 names and 2 notes give the notes 4
    // and 5.
    for (int i = 0; i < notes.size(); ++i)
        menu.addItem (names.size() + 1 + i, notes[i], false, false);

    // The menu may outlive the bar and the editor's look and feel: the host can close the editor
    // while it is open. Its callback keeps a look and feel of its own alive until it is gone.
    juce::SharedResourcePointer<DrumLookAndFeel> menuLook;
    menu.setLookAndFeel (&menuLook.get());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameButton),
                        [bar = juce::Component::SafePointer<PresetBar> (this), names, menuLook] (int result) {
                            // 0 means the menu was dismissed. names is the copy the menu was built
                            // from, so the index still fits the chosen item if the presets on disk
                            // have changed since.
                            if (bar == nullptr || result < 1 || result > names.size())
                                return;
                            bar->manager.loadPreset (names[result - 1]);
                            bar->refresh();
                        });
}

void PresetBar::confirmAndDelete()
{
    const auto preset = manager.currentPreset();
    if (preset.name == "Init" || ! preset.onDisk)
        return;

    // Made with new and not deleted here: open() hands ownership to JUCE's modal handling, which
    // deletes the dialog once it is dismissed.
    auto* dialog = new PresetDialog ("Delete Preset", "Permanently delete \"" + preset.name + "\"? This can't be undone.",
                                     juce::MessageBoxIconType::WarningIcon, this);
    dialog->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->open ([bar = juce::Component::SafePointer<PresetBar> (this)] (PresetDialog&, int result) {
        if (bar == nullptr || result != 1)
            return;
        // The sound stays loaded under its name, shown as not on disk, so that exports and a
        // later Save start from what the user hears.
        bar->manager.deleteCurrentPreset();
        bar->refresh();
    });
}

void PresetBar::promptAndSave()
{
    const auto current = manager.currentName();
    const auto slash = current.lastIndexOfChar ('/');
    auto folder = slash < 0 ? juce::String() : current.substring (0, slash);
    // Only a bare "Init" proposes no name, so that the user has to type one; "Kits/Low/Deep"
    // splits at its last slash into the folder "Kits/Low" and the name "Deep".
    const auto name = slash >= 0 ? current.substring (slash + 1) : current == "Init" ? juce::String() : current;
    // A factory preset is the starting point of the user's own: propose the user's folder, so
    // that Save then Return never writes over a factory file.
    if (folder == PresetManager::factoryFolderName)
        folder = {};

    auto folders = manager.listFolders();
    folders.insert (0, noFolder);

    auto* dialog = new PresetDialog ("Save Preset", savePrompt, juce::MessageBoxIconType::NoIcon, this);
    dialog->addComboBox ("folder", folders, "Folder");
    auto* folderBox = dialog->getComboBoxComponent ("folder");
    folderBox->setEditableText (true);
    folderBox->setText (folder.isEmpty() ? noFolder : folder, juce::dontSendNotification);
    dialog->addTextEditor ("name", name, "Name", false);
    // The onClick that addButton() gives this button closes the dialog at once, so it is replaced
    // below; findButton() looks the button up by this exact text.
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Save checks the name before the dialog closes: an empty one keeps it open with a word why.
    dialog->findButton ("Save")->onClick = [bar = juce::Component::SafePointer<PresetBar> (this),
                                            window = juce::Component::SafePointer<PresetDialog> (dialog)]
    {
        if (window == nullptr)
            return;
        if (bar == nullptr)
        {
            window->exitModalState (0);
            return;
        }
        const auto newName = window->getTextEditorContents ("name").trim();
        if (newName.isEmpty())
        {
            // Built from savePrompt each time, so repeated attempts don't pile up the extra line.
            window->setMessage (savePrompt + "\nThe preset needs a name.");
            window->getTextEditor ("name")->grabKeyboardFocus();
            return;
        }
        auto newFolder = window->getComboBoxComponent ("folder")->getText().trim();
        if (newFolder == noFolder)
            newFolder = {};
        bar->saveAs (newFolder.isEmpty() ? newName : newFolder + "/" + newName, *window);
    };
    // Nothing is left to do on closing, but open() calls onClose whatever the result, so it needs
    // a callable function.
    dialog->open ([] (PresetDialog&, int) {});
}

void PresetBar::saveAs (const juce::String& fullName, juce::Component& saveDialog)
{
    juce::Component::SafePointer<juce::Component> dialog (&saveDialog);
    // Captures by value, since saveAs() has returned by the time the replace question is answered.
    // The dialog closes before the bar is tested, so it goes away even if the bar has.
    auto save = [bar = juce::Component::SafePointer<PresetBar> (this), fullName, dialog]
    {
        if (dialog != nullptr)
            dialog->exitModalState (1);
        if (bar == nullptr)
            return;
        bar->manager.savePreset (fullName);
        bar->refresh();
    };

    if (! manager.presetExists (fullName))
    {
        save();
        return;
    }

    // Replacing a preset asks first; Return answers Cancel, so that no key alone overwrites.
    auto* question = new PresetDialog ("Replace Preset",
                                       "Replace \"" + fullName + "\"? The preset saved under this name will be lost.",
                                       juce::MessageBoxIconType::WarningIcon, this);
    question->addButton ("Replace", 1);
    question->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    question->open ([save] (PresetDialog&, int result) {
        // Any other answer leaves the save dialog open as it was, so that another name can be
        // tried.
        if (result == 1)
            save();
    });
}
