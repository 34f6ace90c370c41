// The preset bar in a real window, with a real processor and real preset files in the test HOME.
#include "harness/Find.h"
#include "harness/Mouse.h"
#include "harness/WindowTest.h"

#include "editor/KitEditorExport.h"
#include "plugin/KitProcessor.h"
#include "presets/editor/PresetBar.h"
#include "presets/editor/PresetMenu.h"
#include "support/SetParameter.h"

namespace
{
    // A plain copy of one menu item, so that a test can index and compare entries after the
    // juce::PopupMenu they came from is gone. For an item without a submenu, submenu is empty.
    struct MenuEntry
    {
        juce::String text;
        bool enabled;
        bool ticked;
        int id;
        std::vector<MenuEntry> submenu;
    };

    // Copies a menu into a tree of entries, calling itself for each submenu. The iterator walks
    // one level at a time, so the nesting of the result mirrors the nesting of the menu.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.text, item.isEnabled, item.isTicked, item.itemID,
                                 item.subMenu != nullptr ? entriesOf (*item.subMenu) : std::vector<MenuEntry>() });
        }
        return entries;
    }

    // In the order the Factory submenu must list them. Tests lean on the positions: index 3 is
    // "Gated Hits", and the first and last names are where stepping wraps round.
    const juce::StringArray factoryNames { "Crushed War Drums", "Dark Impacts", "Epic Ensemble", "Gated Hits",
                                           "Intimate Taiko", "Odachron Default", "Roll Builder", "Trailer Taiko" };

    // Gives each test a fresh processor, and a bar on that processor's preset manager shown in its
    // own window. Tests act through the bar's buttons and check three things against each other:
    // the name shown, the preset manager and the files on disk.
    class PresetBarTest : public guiTest::WindowTest
    {
    protected:
        void SetUp() override
        {
            guiTest::WindowTest::SetUp();
            // A skip in the base SetUp does not end this function, so it has to return by itself
            // before it builds a window.
            if (IsSkipped())
                return;
            // Emptied before the processor is constructed, so presets saved by an earlier test
            // cannot turn up in this one's lists.
            presetsFolder().deleteRecursively();
            processor = std::make_unique<KitProcessor>();
            openBar();
        }

        void TearDown() override
        {
            // Open menus and dialogs go first, while the bar that opened them still exists. The
            // window goes before the bar because it was given the bar by reference.
            closeEverythingOpen();
            window.reset();
            bar.reset();
            guiTest::WindowTest::TearDown();
        }

        // Also used by tests that closed the bar and need a new one on the same processor. A
        // failed ASSERT here leaves only this function, but when it happens during SetUp,
        // GoogleTest skips the test body.
        void openBar()
        {
            bar = std::make_unique<PresetBar> (processor->presetManager);
            bar->setSize (460, 28);
            window = std::make_unique<guiTest::TestWindow> (*bar);
            ASSERT_TRUE (window->showAndWait());
        }

        // Stands in for the editor being closed: the processor and its presets live on, and
        // openBar can be called again.
        void closeBar()
        {
            window.reset();
            bar.reset();
        }

        // Ends every modal component with result 0, topmost first, because dialogs can be stacked,
        // as the replace question is on the save dialog. The short run of the message loop then
        // lets the pending modal callbacks arrive.
        static void closeEverythingOpen()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            while (auto* modal = guiTest::topModalComponent())
                modal->exitModalState (0);
            guiTest::runMessageLoopFor (30);
        }

        static juce::File presetsFolder()
        {
            return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                .getChildFile ("Corvalen/Taborix Odachron/Presets");
        }

        // Takes a preset name with its folder, so "Mine/Loud" becomes Mine/Loud.txodc below the
        // presets folder and "Top" becomes Top.txodc directly in it.
        static juce::File presetFile (const juce::String& name) { return presetsFolder().getChildFile (name + ".txodc"); }

        PresetManager& presets() { return processor->presetManager; }
        juce::String shownName() const { return bar->nameButton.getButtonText(); }
        // The whole parameter state as text, so one comparison before and after an action shows
        // whether it touched any parameter.
        juce::String stateXml() { return processor->valueTreeState.copyState().toXmlString(); }

        /** Clicks a button of the bar and returns the dialog or menu window it opened. */
        juce::Component* clickAndWaitForModal (juce::Button& button)
        {
            // The wait ends at the first modal component found, so nothing modal may be open
            // before the click; otherwise that older window would be returned. The result is null
            // if nothing modal appeared before the wait gave up.
            guiTest::click (button);
            juce::Component* opened = nullptr;
            guiTest::runMessageLoopUntil ([&] { return (opened = guiTest::topModalComponent()) != nullptr
                                                         && guiTest::screenShows (*opened, 0.9f); });
            return opened;
        }

        // The result is null if nothing opened or if what opened is a menu. A function that
        // returns a value cannot use ASSERT, so callers must check the pointer themselves before
        // using it.
        juce::AlertWindow* openDialog (juce::Button& button)
        {
            auto* dialog = dynamic_cast<juce::AlertWindow*> (clickAndWaitForModal (button));
            EXPECT_NE (dialog, nullptr);
            return dialog;
        }

        /** Opens the Save dialog, fills it in and presses its Save button. */
        void saveThroughDialog (const juce::String& folder, const juce::String& name)
        {
            auto* dialog = openDialog (bar->saveButton);
            ASSERT_NE (dialog, nullptr);
            // The texts are set without notifications, so the dialog has to read both fields when
            // Save is pressed. Surrounding spaces are passed on as they are.
            dialog->getComboBoxComponent ("folder")->setText (folder, juce::dontSendNotification);
            dialog->getTextEditor ("name")->setText (name, false);
            auto* save = guiTest::findButton (*dialog, "Save");
            ASSERT_NE (save, nullptr);
            // This expects the dialog to go away. Input that keeps it open, such as an empty name
            // or one that needs the replace question, has to be driven step by step instead.
            clickAndWaitUntilClosed (*save, *dialog);
        }

        /** Lets a modal window finish with result, as if the user had chosen it, and waits until
            its callbacks have run and it is gone. */
        static void finishTopModal (int result)
        {
            auto* modal = guiTest::topModalComponent();
            ASSERT_NE (modal, nullptr);
            // Taken before the modal state ends, since the component may be deleted while the loop
            // runs. The SafePointer then turns null, which is what the wait below looks for; the
            // raw pointer must not be used after that.
            juce::Component::SafePointer<juce::Component> window (modal);
            modal->exitModalState (result);
            EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return window == nullptr; }));
        }

        /** Return pressed in a dialog, as its key handling gets it. */
        static void pressReturn (juce::Component& dialog)
        {
            // Calling keyPressed directly keeps the test independent of which component, or which
            // application, has the keyboard focus.
            dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }

        // Waits for the dialog to be deleted, not just hidden. The reference and any pointer to
        // the dialog or its children are dead once this succeeds.
        static void clickAndWaitUntilClosed (juce::Button& button, juce::Component& dialog)
        {
            juce::Component::SafePointer<juce::Component> window (&dialog);
            guiTest::click (button);
            EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return window == nullptr; }));
        }

        // Members are destroyed in reverse order, so the window goes before the bar and the bar
        // before the processor whose preset manager it works on.
        std::unique_ptr<KitProcessor> processor;
        std::unique_ptr<PresetBar> bar;
        std::unique_ptr<guiTest::TestWindow> window;
    };
}

TEST_F (PresetBarTest, LaysOutItsButtonsLeftToRightAndShrinksWithoutOverlap)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> prev, next, name, init, del, save;
    };
    // At 460 the fixed buttons take 52 on the left and 46 + 42 + 52 = 140 on the right, and the
    // name gets the 260 between two gaps of 4. At 150 the name and the gaps are gone; Save and Del
    // keep their full widths from the right edge, which leaves Init 150 - 52 - 94 = 4. At 40 prev
    // keeps 26, next gets the last 14 and the others have zero width at the right edge.
    const Case cases[] {
        { 460, { 0, 0, 26, 28 }, { 26, 0, 26, 28 }, { 56, 0, 260, 28 }, { 320, 0, 46, 28 }, { 366, 0, 42, 28 }, { 408, 0, 52, 28 } },
        { 150, { 0, 0, 26, 28 }, { 26, 0, 26, 28 }, { 52, 0, 0, 28 }, { 52, 0, 4, 28 }, { 56, 0, 42, 28 }, { 98, 0, 52, 28 } },
        { 40, { 0, 0, 26, 28 }, { 26, 0, 14, 28 }, { 40, 0, 0, 28 }, { 40, 0, 0, 28 }, { 40, 0, 0, 28 }, { 40, 0, 0, 28 } },
    };
    for (const auto& c : cases)
    {
        bar->setSize (c.width, 28);
        EXPECT_EQ (bar->prevButton.getBounds(), c.prev) << c.width;
        EXPECT_EQ (bar->nextButton.getBounds(), c.next) << c.width;
        EXPECT_EQ (bar->nameButton.getBounds(), c.name) << c.width;
        EXPECT_EQ (bar->initButton.getBounds(), c.init) << c.width;
        EXPECT_EQ (bar->deleteButton.getBounds(), c.del) << c.width;
        EXPECT_EQ (bar->saveButton.getBounds(), c.save) << c.width;
    }
    EXPECT_EQ (bar->prevButton.getButtonText(), "<");
    EXPECT_EQ (bar->nextButton.getButtonText(), ">");
    EXPECT_EQ (bar->initButton.getButtonText(), "Init");
    EXPECT_EQ (bar->deleteButton.getButtonText(), "Del");
    EXPECT_EQ (bar->saveButton.getButtonText(), "Save");
    EXPECT_EQ (shownName(), "Init");
}

TEST_F (PresetBarTest, MenuListsTheFactoryPresetsInTheirFolderWithTheCurrentOneTicked)
{
    // Built directly from the list, without opening a window. The bar's own menu must give the
    // same ids for the same list, since an id from this copy is used below to choose in the open
    // one.
    auto entries = entriesOf (buildPresetMenu (presets().listPresets(), presets().currentName()));
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].text, "Factory");
    EXPECT_TRUE (entries[0].enabled);
    ASSERT_EQ (entries[0].submenu.size(), (size_t) factoryNames.size());
    for (int i = 0; i < factoryNames.size(); ++i)
    {
        EXPECT_EQ (entries[0].submenu[(size_t) i].text, factoryNames[i]);
        EXPECT_FALSE (entries[0].submenu[(size_t) i].ticked) << "nothing is ticked after Init";
    }

    // Choosing an entry in the open menu loads it and shows its name; the next menu ticks it.
    ASSERT_NE (clickAndWaitForModal (bar->nameButton), nullptr);
    finishTopModal (entries[0].submenu[3].id);
    EXPECT_EQ (presets().currentName(), "Factory/Gated Hits");
    EXPECT_EQ (shownName(), "Factory/Gated Hits");
    // getValue returns the normalised 0 to 1 value, so it is converted back to the parameter's own
    // range before it is compared with the 350 stored in the preset.
    EXPECT_FLOAT_EQ (processor->valueTreeState.getParameter ("reverbGate")->convertFrom0to1 (
                         processor->valueTreeState.getParameter ("reverbGate")->getValue()),
                     350.0f);

    // The entries are a snapshot, so ticks only change when the menu is built again with the new
    // current name.
    entries = entriesOf (buildPresetMenu (presets().listPresets(), presets().currentName()));
    for (size_t i = 0; i < entries[0].submenu.size(); ++i)
        EXPECT_EQ (entries[0].submenu[i].ticked, i == 3) << entries[0].submenu[i].text;
}

TEST_F (PresetBarTest, WithoutPresetFilesTheMenuStillOffersTheFactoryPresets)
{
    // SetUp cleared the folder before the processor existed; this clears it again afterwards, so
    // nothing the processor may have put there can supply the list or the sound.
    presetsFolder().deleteRecursively();
    auto entries = entriesOf (buildPresetMenu (presets().listPresets(), presets().currentName()));
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].text, "Factory");
    ASSERT_EQ (entries[0].submenu.size(), (size_t) factoryNames.size());

    // Chosen in the open menu, a factory preset loads from the plug-in's own data.
    ASSERT_NE (clickAndWaitForModal (bar->nameButton), nullptr);
    finishTopModal (entries[0].submenu[3].id);
    EXPECT_EQ (shownName(), "Factory/Gated Hits");
    EXPECT_FLOAT_EQ (processor->valueTreeState.getParameter ("reverbGate")->convertFrom0to1 (
                         processor->valueTreeState.getParameter ("reverbGate")->getValue()),
                     350.0f);

    // With nothing at all to list, only the disabled placeholder.
    entries = entriesOf (buildPresetMenu ({}, "Init"));
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].text, "(no saved presets yet)");
    EXPECT_FALSE (entries[0].enabled);
    EXPECT_FALSE (entries[0].ticked);
}

TEST_F (PresetBarTest, MenuGroupsEachRunOfAFolderAndTicksInsideSubmenus)
{
    // Only neighbours with the same folder share a submenu: "A/c" and "A/d" form one, then "b"
    // interrupts, so "A/e" starts a second "A". The preset "a" is not mixed up with the folder
    // "A", and "Deep/Er/x" gets a single submenu labelled with its whole path, not one inside
    // another.
    const juce::StringArray names { "a", "A/c", "A/d", "b", "A/e", "Deep/Er/x" };
    const auto entries = entriesOf (buildPresetMenu (names, "A/d"));
    const std::vector<std::pair<juce::String, size_t>> expected {
        { "a", 0 }, { "A", 2 }, { "b", 0 }, { "A", 1 }, { "Deep/Er", 1 }
    };
    ASSERT_EQ (entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].text, expected[i].first);
        EXPECT_EQ (entries[i].submenu.size(), expected[i].second) << entries[i].text;
    }
    EXPECT_TRUE (entries[1].submenu[1].ticked);
    EXPECT_EQ (entries[1].submenu[1].text, "d");
    // An id is the position in the full list plus one, counted across submenus: "A/e" is at index
    // 4 and has id 5. Starting at one matters because a JUCE menu returns 0 when nothing was
    // chosen.
    EXPECT_EQ (names[entries[3].submenu[0].id - 1], "A/e");
    EXPECT_EQ (names[entries[4].submenu[0].id - 1], "Deep/Er/x");
}

TEST_F (PresetBarTest, StepsThroughPresetsAndBackToInit)
{
    // Moves a parameter by hand first, so the test does not begin from an untouched Init state.
    setParameter (*processor, "reverbSize", 12.0f);

    guiTest::click (bar->nextButton);
    EXPECT_EQ (shownName(), "Factory/Crushed War Drums") << "from Init, > loads the first preset";
    guiTest::click (bar->prevButton);
    EXPECT_EQ (shownName(), "Factory/Trailer Taiko") << "< wraps from the first to the last";
    guiTest::click (bar->nextButton);
    EXPECT_EQ (shownName(), "Factory/Crushed War Drums") << "> wraps from the last to the first";

    guiTest::click (bar->initButton);
    EXPECT_EQ (shownName(), "Init");
    EXPECT_EQ (presets().currentName(), "Init");
    // Init has to reset every parameter, not only those the last preset changed. Both values are
    // normalised, so they can be compared exactly.
    for (auto* p : processor->getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (40);
}

TEST_F (PresetBarTest, SaveProposesTheCurrentFolderAndName)
{
    struct Case
    {
        juce::String current, folder, name;
    };
    // A factory preset proposes the user's own folder, so Save then Return never overwrites it.
    for (const auto& c : { Case { "Init", "(none)", "" }, Case { "Factory/Gated Hits", "(none)", "Gated Hits" },
                           Case { "Mine/Loud", "Mine", "Loud" }, Case { "Loose", "(none)", "Loose" } })
    {
        // Sets only the name; no file called "Mine/Loud" or "Loose" is needed, because the
        // proposal is worked out from the name alone. "Mine/Loud" splits into folder and name, and
        // Init proposes no name at all.
        presets().setCurrentName (c.current);
        auto* dialog = openDialog (bar->saveButton);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Save Preset");
        auto* folderBox = dialog->getComboBoxComponent ("folder");
        ASSERT_NE (folderBox, nullptr);
        EXPECT_TRUE (folderBox->isTextEditable());
        EXPECT_EQ (folderBox->getText(), c.folder) << c.current;
        // "(none)" comes first and stands for the top level of the presets folder. Factory is
        // offered too, so saving there remains possible, but only when the user picks it.
        EXPECT_EQ (folderBox->getItemText (0), "(none)");
        EXPECT_EQ (folderBox->getItemText (1), "Factory");
        EXPECT_EQ (dialog->getTextEditorContents ("name"), c.name) << c.current;
        // The dialog must be gone before the next case, or openDialog would find this one again
        // and check the old proposal.
        finishTopModal (0);
    }
}

TEST_F (PresetBarTest, SaveCreatesATypedNewFolderThatTheNextMenuLists)
{
    setParameter (*processor, "reverbSize", 12.0f);
    // The spaces round both texts are deliberate: folder and name must each be trimmed before they
    // become the path "My Kits/Big One".
    saveThroughDialog ("  My Kits ", "  Big One  ");

    EXPECT_TRUE (presetFile ("My Kits/Big One").existsAsFile());
    EXPECT_EQ (presets().currentName(), "My Kits/Big One");
    EXPECT_EQ (shownName(), "My Kits/Big One");
    EXPECT_TRUE (presets().listFolders().contains ("My Kits"));

    const auto entries = entriesOf (buildPresetMenu (presets().listPresets(), presets().currentName()));
    // The Factory folder is entry 0, so the new folder follows it as entry 1.
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[1].text, "My Kits");
    ASSERT_EQ (entries[1].submenu.size(), 1u);
    EXPECT_EQ (entries[1].submenu[0].text, "Big One");
    EXPECT_TRUE (entries[1].submenu[0].ticked);

    // "(none)" saves at the top level.
    saveThroughDialog ("(none)", "Top");
    EXPECT_TRUE (presetFile ("Top").existsAsFile());
    EXPECT_EQ (shownName(), "Top");
}

TEST_F (PresetBarTest, AnEmptyNameKeepsTheSaveDialogOpenAndSaysWhy)
{
    const auto listed = presets().listPresets();
    auto* dialog = openDialog (bar->saveButton);
    ASSERT_NE (dialog, nullptr);
    juce::Component::SafePointer<juce::Component> open (dialog);
    // Spaces only, which must count as no name once trimmed.
    dialog->getTextEditor ("name")->setText ("   ", false);
    guiTest::click (*guiTest::findButton (*dialog, "Save"));
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a wrongly closing dialog would disappear.
    guiTest::runMessageLoopFor (100);
    ASSERT_NE (open, nullptr) << "the dialog closed";
    EXPECT_TRUE (dialog->isCurrentlyModal());
    // The reason is read from the dialog's description, the text offered to screen readers, so it
    // must be updated along with the visible message.
    EXPECT_TRUE (dialog->getDescription().contains ("The preset needs a name.")) << dialog->getDescription();
    EXPECT_EQ (presets().listPresets(), listed);

    // Return with a name typed then saves and closes it.
    dialog->getTextEditor ("name")->setText ("Named", false);
    pressReturn (*dialog);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return open == nullptr; }));
    EXPECT_TRUE (presetFile ("Named").existsAsFile());
    EXPECT_EQ (shownName(), "Named");
}

TEST_F (PresetBarTest, SavingOverAnExistingPresetAsksFirstAndReturnAloneReplacesNothing)
{
    const auto factoryGated = presetFile ("Factory/Gated Hits");
    const auto factoryBytes = factoryGated.loadFileAsString();
    presets().loadPreset ("Factory/Gated Hits");
    // The load above went straight to the preset manager, not through the bar, so the bar is told
    // to show the new name before its Save button is used.
    bar->refresh();
    setParameter (*processor, "reverbSize", 12.0f);

    // Save then Return on a factory preset writes the user's own copy, beside the factory file.
    auto* dialog = openDialog (bar->saveButton);
    ASSERT_NE (dialog, nullptr);
    juce::Component::SafePointer<juce::Component> saveDialog (dialog);
    pressReturn (*dialog);
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return saveDialog == nullptr; }));
    EXPECT_TRUE (presetFile ("Gated Hits").existsAsFile());
    EXPECT_EQ (factoryGated.loadFileAsString(), factoryBytes);
    EXPECT_EQ (shownName(), "Gated Hits");

    struct Case
    {
        juce::String folder, name, existing;
    };
    // The same rule must hold for the user's copy written above and for the factory file itself,
    // which is reached only by naming the Factory folder explicitly.
    for (const auto& c : { Case { "(none)", "Gated Hits", "Gated Hits" }, Case { "Factory", "Gated Hits", "Factory/Gated Hits" } })
    {
        SCOPED_TRACE (c.existing);
        const auto bytes = presetFile (c.existing).loadFileAsString();
        // A value the file does not hold yet: the user's copy was saved with 12. This makes a
        // replaced file differ from the old bytes, and the final check can recognise it.
        setParameter (*processor, "reverbSize", 77.0f);
        dialog = openDialog (bar->saveButton);
        ASSERT_NE (dialog, nullptr);
        saveDialog = dialog;
        dialog->getComboBoxComponent ("folder")->setText (c.folder, juce::dontSendNotification);
        dialog->getTextEditor ("name")->setText (c.name, false);

        // Save asks; Return on the question is Cancel, and the save dialog stays open.
        pressReturn (*dialog);
        juce::AlertWindow* question = nullptr;
        // The save dialog is still modal underneath, so finding any modal window is not enough;
        // the wait goes on until the topmost one is a different alert.
        ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] {
            question = dynamic_cast<juce::AlertWindow*> (guiTest::topModalComponent());
            return question != nullptr && question != dialog;
        }));
        EXPECT_EQ (question->getName(), "Replace Preset");
        // The description is the dialog's title, a full stop and then its message, which is why
        // "Replace" appears twice.
        EXPECT_EQ (question->getDescription(),
                   "Replace Preset. Replace \"" + c.existing + "\"? The preset saved under this name will be lost.");
        juce::Component::SafePointer<juce::Component> asking (question);
        pressReturn (*question);
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return asking == nullptr; }));
        EXPECT_EQ (presetFile (c.existing).loadFileAsString(), bytes);
        // Checked before the raw dialog pointer is used again, since that pointer would be
        // dangling if the question had taken the save dialog with it.
        ASSERT_NE (saveDialog, nullptr);
        EXPECT_TRUE (dialog->isCurrentlyModal());

        // Replace, clicked, writes the file and closes both.
        guiTest::click (*guiTest::findButton (*dialog, "Save"));
        ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] {
            question = dynamic_cast<juce::AlertWindow*> (guiTest::topModalComponent());
            return question != nullptr && question != dialog;
        }));
        asking = question;
        guiTest::click (*guiTest::findButton (*question, "Replace"));
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return asking == nullptr && saveDialog == nullptr; }));
        EXPECT_NE (presetFile (c.existing).loadFileAsString(), bytes);
        EXPECT_EQ (presets().currentName(), c.existing);
        // Going back to Init first means the 77 checked below can only come from the file just
        // written, not from the value still set in the processor.
        presets().loadInit();
        ASSERT_TRUE (presets().loadPreset (c.existing));
        EXPECT_FLOAT_EQ (processor->valueTreeState.getParameter ("reverbSize")->convertFrom0to1 (
                             processor->valueTreeState.getParameter ("reverbSize")->getValue()),
                         77.0f);
    }
}

TEST_F (PresetBarTest, ASaveNameThePresetManagerRefusesChangesNothing)
{
    presets().loadPreset ("Factory/Gated Hits");
    bar->refresh();
    const auto listed = presets().listPresets();
    const auto before = stateXml();

    struct Case
    {
        juce::String folder, name;
    };
    // Names that would leave the presets folder, and one the file system cannot store.
    for (const auto& c : { Case { "(none)", "../Escaped" }, Case { "..", "Escaped" }, Case { "/tmp", "Escaped" },
                           Case { "~", "Escaped" }, Case { "Long", juce::String::repeatedString ("x", 300) } })
    {
        // The dialog has to close even though nothing is saved, since saveThroughDialog expects it
        // to be gone.
        saveThroughDialog (c.folder, c.name);
        EXPECT_EQ (presets().currentName(), "Factory/Gated Hits") << c.folder << " " << c.name;
        EXPECT_EQ (shownName(), "Factory/Gated Hits");
        EXPECT_EQ (presets().listPresets(), listed);
    }
    // This is where "../Escaped" would have landed, one level above the presets folder; the next
    // line looks where the "/tmp" case would have written.
    EXPECT_FALSE (presetsFolder().getSiblingFile ("Escaped.txodc").exists());
    EXPECT_FALSE (juce::File ("/tmp/Escaped.txodc").exists());
    EXPECT_EQ (stateXml(), before);
}

TEST_F (PresetBarTest, DelWithInitOpensNothing)
{
    // Counts all top-level windows of the application, so a window that opened without being modal
    // would be noticed as well.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    guiTest::click (bar->deleteButton);
    guiTest::runMessageLoopFor (100);
    EXPECT_EQ (guiTest::topModalComponent(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    EXPECT_EQ (presets().listPresets().size(), factoryNames.size());
}

TEST_F (PresetBarTest, DeleteAsksFirstThenDeletesTheFileAndKeepsTheSoundAsNotOnDisk)
{
    setParameter (*processor, "reverbSize", 12.0f);
    // The bar needs a preset that exists on disk before Del will open anything.
    presets().savePreset ("Mine/Doomed");
    bar->refresh();

    auto* dialog = openDialog (bar->deleteButton);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Delete Preset");
    EXPECT_EQ (dialog->getDescription(), "Delete Preset. Permanently delete \"Mine/Doomed\"? This can't be undone.");
    auto* cancel = guiTest::findButton (*dialog, "Cancel");
    ASSERT_NE (cancel, nullptr);
    clickAndWaitUntilClosed (*cancel, *dialog);
    EXPECT_TRUE (presetFile ("Mine/Doomed").existsAsFile());
    EXPECT_EQ (shownName(), "Mine/Doomed");

    // Taken just before the confirmed deletion, to show that removing the file leaves every
    // parameter alone.
    const auto sound = stateXml();
    dialog = openDialog (bar->deleteButton);
    ASSERT_NE (dialog, nullptr);
    auto* confirm = guiTest::findButton (*dialog, "Delete");
    ASSERT_NE (confirm, nullptr);
    clickAndWaitUntilClosed (*confirm, *dialog);
    EXPECT_FALSE (presetFile ("Mine/Doomed").exists());

    // What is loaded keeps its name, marked as gone from disk; nothing else changes.
    EXPECT_EQ (presets().currentName(), "Mine/Doomed");
    // The missing file is recorded in a separate flag, and the name itself stays clean. Only the
    // bar's text gets the suffix; the export file name below uses the bare "Doomed", without
    // folder or suffix.
    EXPECT_FALSE (presets().currentPreset().onDisk);
    EXPECT_EQ (shownName(), "Mine/Doomed (not on disk)");
    EXPECT_EQ (stateXml(), sound);
    EXPECT_EQ (exportFileName (presets().currentName(), "Kachi"), "Doomed - Kachi.wav");

    // Del has nothing left to delete; Save proposes the same place and writes it back at once.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    guiTest::click (bar->deleteButton);
    guiTest::runMessageLoopFor (100);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);

    dialog = openDialog (bar->saveButton);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getComboBoxComponent ("folder")->getText(), "Mine");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Doomed");
    // With the file gone there is nothing to replace, so no question may appear. If one did, the
    // save dialog would stay open and this wait would fail.
    clickAndWaitUntilClosed (*guiTest::findButton (*dialog, "Save"), *dialog);
    EXPECT_TRUE (presetFile ("Mine/Doomed").existsAsFile());
    EXPECT_EQ (shownName(), "Mine/Doomed");
    EXPECT_TRUE (presets().currentPreset().onDisk);
}

TEST_F (PresetBarTest, TheDeleteDialogDrawsItsWarningIconWholeInsideItsFrame)
{
    presets().savePreset ("Mine/Doomed");
    bar->refresh();
    auto* dialog = openDialog (bar->deleteButton);
    ASSERT_NE (dialog, nullptr);

    // The icon is the only red-dominated area of the dialog.
    const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
    juce::Rectangle<int> icon;
    // Grows a rectangle round every pixel whose red exceeds both green and blue by more than 40. A
    // pixel of 200, 100, 100 counts; one of 200, 170, 100 does not, because 170 + 40 is above 200.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40)
                icon = icon.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : icon.getUnion ({ x, y, 1, 1 });
    ASSERT_FALSE (icon.isEmpty());
    // The limits work together: an icon pushed over the frame would start before 8, and one cut
    // off at an edge would fall short of 40 by 36.
    EXPECT_GE (icon.getX(), 8) << icon.toString();
    EXPECT_GE (icon.getY(), 8) << icon.toString();
    EXPECT_GE (icon.getWidth(), 40) << icon.toString();
    EXPECT_GE (icon.getHeight(), 36) << icon.toString();
    EXPECT_LE (icon.getRight(), 80) << "the icon stays in the column left of the message: " << icon.toString();
    finishTopModal (0);
}

TEST_F (PresetBarTest, AClosedMenuOrDialogLeavesNoImageOverTheWindowItCovered)
{
    // Makes "Mine/Kept" the current preset, since Del opens no dialog while Init is current.
    presets().savePreset ("Mine/Kept");
    // The bar at the top of a window as large as an editor, so the menu falls over it too.
    closeBar();
    juce::Component holder;
    holder.setSize (700, 500);
    bar = std::make_unique<PresetBar> (processor->presetManager);
    bar->setBounds (0, 0, 460, 28);
    holder.addAndMakeVisible (*bar);
    window = std::make_unique<guiTest::TestWindow> (holder);
    ASSERT_TRUE (window->showAndWait());

    struct Case
    {
        const char* what;
        // A plain function pointer that gets the bar as an argument, so the lambdas capture
        // nothing. Their spelled-out return type has to match this signature exactly for the
        // conversion to work.
        juce::Button* (*opener) (PresetBar&);
        // The button that closes the window, or null for the menu, which has no such button and is
        // dismissed instead.
        const char* closeWith;
    };
    const Case cases[] {
        { "menu", [] (PresetBar& b) -> juce::Button* { return &b.nameButton; }, nullptr },
        { "save dialog", [] (PresetBar& b) -> juce::Button* { return &b.saveButton; }, "Cancel" },
        { "delete dialog", [] (PresetBar& b) -> juce::Button* { return &b.deleteButton; }, "Cancel" },
    };
    for (const auto& c : cases)
    {
        auto* opened = clickAndWaitForModal (*c.opener (*bar));
        ASSERT_NE (opened, nullptr) << c.what;
        // A window that opened beside the bar's window would cover nothing, and the repaint check
        // below would pass without testing anything.
        ASSERT_TRUE (opened->getScreenBounds().intersects (window->frame().getScreenBounds())) << c.what;
        juce::Component::SafePointer<juce::Component> open (opened);
        if (c.closeWith != nullptr)
            guiTest::click (*guiTest::findButton (*opened, c.closeWith));
        else
            juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] { return open == nullptr; })) << c.what;

        // No repaint from the test: the bar's window must paint itself again.
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return guiTest::screenShows (window->frame()); }, 1000)) << c.what;
    }
    // The holder is local to this test, so the window showing it must be closed before the body
    // ends and the holder is destroyed.
    closeBar();
}

TEST_F (PresetBarTest, APresetThatFailsToLoadLeavesDisplayAndParametersAsTheyWere)
{
    presetFile ("Broken").replaceWithText ("this is not a preset");
    // Well-formed XML with a real parameter id but a foreign root element. A loader that looked
    // only at the PARAM entries would set reverbSize to 1 and change the state.
    presetFile ("Foreign").replaceWithText ("<?xml version=\"1.0\"?><SomethingElse><PARAM id=\"reverbSize\" value=\"1\"/></SomethingElse>");
    presets().loadPreset ("Factory/Crushed War Drums");
    // Changed after loading, so the state differs from the preset file. A failed load that fell
    // back to loading the current preset again would lose this edit and be noticed.
    setParameter (*processor, "reverbSize", 12.0f);
    bar->refresh();
    const auto before = stateXml();

    // Read after the two files are written, because the menu ids used below are positions in this
    // list plus one.
    const auto names = presets().listPresets();
    for (const auto* broken : { "Broken", "Foreign" })
    {
        ASSERT_NE (clickAndWaitForModal (bar->nameButton), nullptr);
        finishTopModal (names.indexOf (broken) + 1);
        EXPECT_EQ (presets().currentName(), "Factory/Crushed War Drums") << broken;
        EXPECT_EQ (shownName(), "Factory/Crushed War Drums") << broken;
        EXPECT_EQ (stateXml(), before) << broken;
    }

    // "<" from the first factory preset steps onto "Foreign", which does not load either.
    guiTest::click (bar->prevButton);
    EXPECT_EQ (shownName(), "Factory/Crushed War Drums");
    EXPECT_EQ (stateXml(), before);
}

TEST_F (PresetBarTest, AMenuOrDialogThatFinishesAfterTheBarIsGoneIsIgnored)
{
    presets().savePreset ("Mine/Kept");
    const auto names = presets().listPresets();

    struct Case
    {
        const char* what;
        // Looks the button up when it is called, not when the table is built, because each case
        // after the first runs on a newly opened bar.
        std::function<juce::Button&()> opener;
        std::function<void (juce::Component&)> fillIn;
        std::function<int()> result;
    };
    const Case cases[] {
        { "menu", [this]() -> juce::Button& { return bar->nameButton; }, [] (juce::Component&) {},
          [&] { return names.indexOf ("Factory/Gated Hits") + 1; } },
        { "save dialog", [this]() -> juce::Button& { return bar->saveButton; },
          [] (juce::Component& c) {
              // Typing a name matters: with an empty one Save would write nothing anyway, and the
              // case would prove nothing about the missing bar.
              if (auto* dialog = dynamic_cast<juce::AlertWindow*> (&c))
                  dialog->getTextEditor ("name")->setText ("Orphan", false);
          },
          [] { return 1; } },
        { "delete dialog", [this]() -> juce::Button& { return bar->deleteButton; }, [] (juce::Component&) {},
          [] { return 1; } },
    };

    for (const auto& c : cases)
    {
        if (bar == nullptr)
            openBar();
        // Puts name and parameters back to the same start for every case, and gives the delete
        // dialog a file that it could really remove.
        presets().loadPreset ("Mine/Kept");
        bar->refresh();
        const auto before = stateXml();

        auto* opened = clickAndWaitForModal (c.opener());
        ASSERT_NE (opened, nullptr) << c.what;
        c.fillIn (*opened);
        juce::Component::SafePointer<juce::Component> stillOpen (opened);

        closeBar(); // the host closes the editor
        // Closing the bar may already have taken the menu or dialog with it; both outcomes are
        // accepted. If it is still modal it is finished with a result, so its callback runs
        // without a bar.
        if (stillOpen != nullptr && stillOpen->isCurrentlyModal())
            stillOpen->exitModalState (c.result());
        // Gives a late callback time to arrive before the checks, which would otherwise pass
        // simply because it had not run yet.
        guiTest::runMessageLoopFor (50);

        EXPECT_EQ (presets().currentName(), "Mine/Kept") << c.what;
        EXPECT_TRUE (presetFile ("Mine/Kept").existsAsFile()) << c.what;
        // The current preset is in "Mine", so that is the folder the dialog proposed and where a
        // save that still went through would have put the file.
        EXPECT_FALSE (presetFile ("Mine/Orphan").exists()) << c.what;
        EXPECT_EQ (stateXml(), before) << c.what;
        // Clears whatever outlived the bar, so that the next case does not take it for the window
        // it has just opened.
        closeEverythingOpen();
    }
}
