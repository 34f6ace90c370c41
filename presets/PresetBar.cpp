/*
 * Lays out a row of preset buttons and turns their clicks into calls on one PresetManager.
 * Stepping and Init act within the click, while the preset menu, save and delete open asynchronous
 * windows and finish in callbacks. Those windows can outlive the bar, so each callback holds a
 * SafePointer and does nothing once the bar is gone. After an action, refresh copies the manager's
 * current name onto the name button.
 */
#include "presets/PresetBar.h"

#include "editor/DrumLookAndFeel.h"
#include "editor/Palette.h"
#include "presets/PresetMenu.h"

namespace
{
    /** An alert window that lives on its own once opened: it takes the keyboard focus and
        deletes itself when dismissed, then hands its result to onClose. It has its own look and
        feel, as it may outlive the editor whose look and feel the bar uses. */
    class PresetDialog : public juce::AlertWindow
    {
    public:
        PresetDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                      juce::Component* centreAround)
            : juce::AlertWindow (title, message, icon, centreAround)
        {
            setLookAndFeel (&lookAndFeel);
        }

        // The lookAndFeel member is destroyed before the AlertWindow base, so the window has to
        // let go of it here or it would be left pointing at a dead object.
        ~PresetDialog() override { setLookAndFeel (nullptr); }

        // Call this only on a dialog made with new, since the last argument below makes JUCE
        // delete it. JUCE runs the callback before that deletion, so onClose can still read the
        // window's fields, as promptAndSave does.
        void open (std::function<void (PresetDialog&, int)> onClose)
        {
            enterModalState (true, juce::ModalCallbackFunction::create ([this, onClose] (int result) {
                                 onClose (*this, result);
                             }),
                             true);
        }

    private:
        DrumLookAndFeel lookAndFeel;
    };

    // Stands for the top of the presets folder in the save dialog; promptAndSave turns it back
    // into an empty folder before it builds the name.
    const juce::String noFolder { "(none)" };
}

PresetBar::PresetBar (PresetManager& m) : manager (m)
{
    nameButton.setColour (juce::TextButton::buttonColourId, Palette::control.brighter (0.05f));
    nameButton.setTooltip ("Choose a preset");

    for (auto* button : { &nameButton, &prevButton, &nextButton, &saveButton, &deleteButton, &initButton })
        addAndMakeVisible (button);

    refresh();

    // The three handlers that open a window don't refresh here: nothing has been chosen yet when
    // they return, so their callbacks do it.
    nameButton.onClick = [this] { showPresetMenu(); };
    prevButton.onClick = [this] { manager.loadPrevious(); refresh(); };
    nextButton.onClick = [this] { manager.loadNext(); refresh(); };
    initButton.onClick = [this] { manager.loadInit(); refresh(); };
    saveButton.onClick = [this] { promptAndSave(); };
    deleteButton.onClick = [this] { confirmAndDelete(); };
}

void PresetBar::refresh()
{
    if (nameButton.getButtonText() != manager.currentName)
        nameButton.setButtonText (manager.currentName);
}

void PresetBar::resized()
{
    // Each call cuts its strip off what is left, so the order sets the layout: save is outermost
    // on the right, then delete, then init. The fixed buttons take 192 pixels, so a bar 400 wide
    // leaves 208.
    auto r = getLocalBounds();
    prevButton.setBounds (r.removeFromLeft (26));
    nextButton.setBounds (r.removeFromLeft (26));
    saveButton.setBounds (r.removeFromRight (52));
    deleteButton.setBounds (r.removeFromRight (42));
    initButton.setBounds (r.removeFromRight (46));
    // The margin shrinks with the space: 208 pixels give a button of 200, while 5 pixels give
    // margins of 2 and a button of 1, never a negative width.
    nameButton.setBounds (r.reduced (juce::jmin (4, r.getWidth() / 2), 0));
}

void PresetBar::showPresetMenu()
{
    // The callback captures this copy of the list, so a result still picks the name the user saw
    // even if files come or go while the menu is open.
    const auto names = manager.listPresets();
    auto menu = buildPresetMenu (names, manager.currentName);

    // The menu may outlive the bar and the editor's look and feel: the host can close the editor
    // while it is open. Its callback keeps a look and feel of its own alive until it is gone.
    juce::SharedResourcePointer<DrumLookAndFeel> menuLook;
    menu.setLookAndFeel (&menuLook.get());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameButton),
                        [bar = juce::Component::SafePointer<PresetBar> (this), names, menuLook] (int result) {
                            // Results count from 1 and 0 means dismissed: with five names, 1 to 5
                            // are accepted and 1 loads names[0].
                            if (bar == nullptr || result < 1 || result > names.size())
                                return;
                            bar->manager.loadPreset (names[result - 1]);
                            bar->refresh();
                        });
}

void PresetBar::confirmAndDelete()
{
    // "Init" is the name loadInit gives the default sound, so no question is asked for it.
    if (manager.currentName == "Init")
        return;

    auto* dialog = new PresetDialog ("Delete Preset",
                                     "Permanently delete \"" + manager.currentName + "\"? This can't be undone.",
                                     juce::MessageBoxIconType::WarningIcon, getTopLevelComponent());
    dialog->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->open ([bar = juce::Component::SafePointer<PresetBar> (this)] (PresetDialog&, int result) {
        if (bar == nullptr || result != 1)
            return;
        bar->manager.deletePreset (bar->manager.currentName);
        bar->manager.currentName = "Init";
        bar->refresh();
    });
}

void PresetBar::promptAndSave()
{
    const auto& current = manager.currentName;
    // Splits at the last slash: "Toms/Low/Deep" gives folder "Toms/Low" and name "Deep", and
    // "Kick" gives no folder. "Init" leaves the name field blank, so the user has to type one.
    const auto slash = current.lastIndexOfChar ('/');
    const auto folder = slash < 0 ? juce::String() : current.substring (0, slash);
    const auto name = slash >= 0 ? current.substring (slash + 1) : current == "Init" ? juce::String() : current;

    auto folders = manager.listFolders();
    folders.insert (0, noFolder);

    auto* dialog = new PresetDialog ("Save Preset", "Choose a folder (or type a new one) and a name:",
                                     juce::MessageBoxIconType::NoIcon, getTopLevelComponent());
    dialog->addComboBox ("folder", folders, "Folder");
    auto* folderBox = dialog->getComboBoxComponent ("folder");
    // Editable text lets the user type a folder that isn't listed; savePreset creates it.
    folderBox->setEditableText (true);
    folderBox->setText (folder.isEmpty() ? noFolder : folder, juce::dontSendNotification);
    dialog->addTextEditor ("name", name, "Name", false);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->open ([bar = juce::Component::SafePointer<PresetBar> (this)] (PresetDialog& window, int result) {
        if (bar == nullptr || result != 1)
            return;
        // A name of nothing but spaces saves nothing, and the dialog has closed by then.
        const auto newName = window.getTextEditorContents ("name").trim();
        if (newName.isEmpty())
            return;
        auto newFolder = window.getComboBoxComponent ("folder")->getText().trim();
        if (newFolder == noFolder)
            newFolder = {};
        // Folder "Toms" and name "Kick" become "Toms/Kick", the form the split above takes apart.
        bar->manager.savePreset (newFolder.isEmpty() ? newName : newFolder + "/" + newName);
        bar->refresh();
    });
}
