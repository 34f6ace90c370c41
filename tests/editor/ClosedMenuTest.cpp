// A menu that closes leaves no image behind: on an X server without a window manager the
// windows it lay over paint what it covered again by themselves, for every combo box of the
// editor as for the Save dialog's folder box.
#include "KitEditorRig.h"
#include "harness/Find.h"
#include "harness/Mouse.h"
#include "harness/WindowTest.h"

#include "presets/editor/PresetBar.h"

namespace
{
    class ClosedMenu : public RigWindowTest
    {
    protected:
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            while (auto* modal = guiTest::topModalComponent())
                modal->exitModalState (0);
            guiTest::runMessageLoopFor (30);
            RigWindowTest::TearDown();
        }

        /** The combo box of the editor's pages with the longest list. */
        juce::ComboBox* longestComboBox()
        {
            juce::ComboBox* longest = nullptr;
            for (int i = 0; i < rig->editor->getNumPages(); ++i)
                for (const auto& control : rig->editor->getPage (i).getControls())
                    if (control->comboBox != nullptr
                        && (longest == nullptr || control->comboBox->getNumItems() > longest->getNumItems()))
                        longest = control->comboBox.get();
            return longest;
        }

        /** Opens box's menu with a click on its arrow (the text of an editable box takes a click
            on it for typing) and waits until it shows; nullptr if it did not. */
        static juce::Component* openMenuOf (juce::ComboBox& box)
        {
            guiTest::click (box, { box.getWidth() - 4, box.getHeight() / 2 });
            juce::Component* menu = nullptr;
            guiTest::runMessageLoopUntil ([&] { return (menu = guiTest::topModalComponent()) != nullptr
                                                        && dynamic_cast<juce::AlertWindow*> (menu) == nullptr
                                                        && guiTest::screenShows (*menu, 0.9f); });
            return menu;
        }

        /** Closes the open menu and waits until its window has gone. */
        static bool closeMenu (juce::Component& menu)
        {
            juce::Component::SafePointer<juce::Component> open (&menu);
            juce::PopupMenu::dismissAllActiveMenus();
            return guiTest::runMessageLoopUntil ([&] { return open == nullptr; });
        }
    };
}

TEST_F (ClosedMenu, AComboBoxMenuLeavesNoImageOverTheEditor)
{
    auto* box = longestComboBox();
    ASSERT_NE (box, nullptr);
    // The box's own page, so that it shows.
    for (int i = 0; i < rig->editor->getNumPads(); ++i)
        if (rig->editor->getPage (i).isParentOf (box))
            rig->editor->selectPad (i);
    ASSERT_TRUE (box->isShowing());

    auto* menu = openMenuOf (*box);
    ASSERT_NE (menu, nullptr);
    // Larger than the box: it lies over other parts of the editor, which nothing else repaints.
    ASSERT_GT (menu->getScreenBounds().getHeight(), 3 * box->getScreenBounds().getHeight());
    ASSERT_TRUE (closeMenu (*menu));

    // No repaint from the test: the editor's window must paint itself again.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return guiTest::screenShows (window->frame()); }, 1000));
}

TEST_F (ClosedMenu, TheSaveDialogsFolderMenuLeavesNoImageOverTheDialogOrTheEditor)
{
    auto& presets = rig->processor.presetManager;
    for (const auto* folder : { "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel" })
        presets.savePreset (juce::String (folder) + "/Kept");

    guiTest::click (rig->editor->getPresetBar().saveButton);
    juce::AlertWindow* dialog = nullptr;
    ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] {
        dialog = dynamic_cast<juce::AlertWindow*> (guiTest::topModalComponent());
        return dialog != nullptr && guiTest::screenShows (*dialog, 0.97f);
    }));
    auto* folders = dialog->getComboBoxComponent ("folder");
    ASSERT_NE (folders, nullptr);

    // The editor around the dialog and its shadow. (Where a region was painted again, its edge
    // can differ from a whole snapshot by a step of rounding; a menu's image differs by far more.)
    const auto editorShowsAroundTheDialog = [&] {
        auto& frame = window->frame();
        const auto onScreen = guiTest::grabScreen (frame.getScreenBounds());
        const auto drawn = frame.createComponentSnapshot (frame.getLocalBounds(), true, 1.0f);
        const auto dialogArea = frame.getLocalArea (nullptr, dialog->getScreenBounds()).expanded (24);
        if (! onScreen.isValid() || onScreen.getBounds() != drawn.getBounds())
            return false;
        const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 8; };
        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
            {
                const auto a = onScreen.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                if (! dialogArea.contains (x, y)
                    && ! (near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue())))
                    return false;
            }
        return true;
    };
    ASSERT_TRUE (editorShowsAroundTheDialog());

    auto* menu = openMenuOf (*folders);
    ASSERT_NE (menu, nullptr);
    // Over the editor too, beyond the dialog and its shadow.
    ASSERT_FALSE (dialog->getScreenBounds().expanded (24).contains (menu->getScreenBounds()));
    ASSERT_TRUE (menu->getScreenBounds().intersects (window->frame().getScreenBounds()));
    ASSERT_TRUE (closeMenu (*menu));

    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return guiTest::screenShows (*dialog, 0.97f); }, 1000));
    EXPECT_TRUE (guiTest::runMessageLoopUntil (editorShowsAroundTheDialog, 1000));
}
