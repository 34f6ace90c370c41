// The drag tile in the editor's real window: the file it writes, the 6 px threshold, the guard
// against a second gesture, and no drag when the file cannot be written.
#include "EditorTestSupport.h"
#include "editor/KitEditorDragTile.h"
#include "editor/KitEditorExport.h"
#include "support/FileSizeLimit.h"
#include "support/WavFileCheck.h"

#include <X11/Xlib.h>

namespace odachron
{

namespace
{
    /** Releases the mouse button as the X server would tell the window, which is what ends an
        external drag in progress. */
    void releaseButtonOverWindow (juce::ComponentPeer& peer)
    {
        auto* display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        XEvent event {};
        event.xbutton.type = ButtonRelease;
        event.xbutton.display = display;
        event.xbutton.window = (::Window) peer.getNativeHandle();
        event.xbutton.root = DefaultRootWindow (display);
        event.xbutton.button = Button1;
        event.xbutton.state = Button1Mask;
        event.xbutton.same_screen = True;
        XSendEvent (display, event.xbutton.window, False, ButtonReleaseMask, &event);
        XFlush (display);
        XCloseDisplay (display);
    }

    class DragTileWindow : public editorTest::EditorWindowTest
    {
    protected:
        void SetUp() override
        {
            EditorWindowTest::SetUp();
            if (editor != nullptr)
                editor->selectPad (pad);
        }

        KitEditor::DragTile& tile() { return editor->getDragTile(); }
        juce::File dragFile() const { return exportsFolder().getChildFile ("Init - " + processor.kit.pads[(size_t) pad].name + ".wav"); }

        juce::Point<int> centre() { return tile().getLocalBounds().getCentre(); }

        /** Presses the button in the tile's centre and moves it distance px to the right. */
        void dragBy (int distance)
        {
            guiTest::mouseDown (tile(), centre());
            moveTo (distance);
        }

        /** Moves the held button to distance px right of where it went down. */
        void moveTo (int distance)
        {
            auto* peer = tile().getPeer();
            ASSERT_NE (peer, nullptr);
            const auto at = peer->getComponent().getLocalPoint (&tile(), centre() + juce::Point<int> (distance, 0));
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        }

        void release() { guiTest::mouseUp (tile(), centre()); }

        const int pad = 2;
    };
}

TEST_F (DragTileWindow, MovementShorterThanSixPixelsWritesNothing)
{
    const auto before = status();
    dragBy (5);
    moveTo (-5);
    release();
    EXPECT_FALSE (tile().dragging);
    EXPECT_EQ (status(), before);
    EXPECT_EQ (wavCheck::fileNames (exportsFolder()), juce::StringArray());
}

TEST_F (DragTileWindow, DragWritesTheHitAndIgnoresASecondGestureUntilItEnds)
{
    dragBy (6);
    ASSERT_TRUE (tile().dragging);
    EXPECT_EQ (status(), "Dragged " + dragFile().getFullPathName());
    EXPECT_FALSE (statusIsWarning());
    EXPECT_TRUE (wavCheck::holds (dragFile(), processor.renderHit (pad, true, 44100.0, 12.0)));

    // While the drag runs, further movement neither writes nor starts anything.
    ASSERT_TRUE (dragFile().deleteFile());
    moveTo (40);
    EXPECT_FALSE (dragFile().exists());

    releaseButtonOverWindow (*tile().getPeer());
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! tile().dragging; }));

    // The next gesture drags again.
    dragBy (8);
    EXPECT_TRUE (tile().dragging);
    EXPECT_TRUE (dragFile().existsAsFile());
    releaseButtonOverWindow (*tile().getPeer());
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return ! tile().dragging; }));
}

TEST_F (DragTileWindow, UnwritableExportsFolderStartsNoDragAndEveryMoveTriesAgain)
{
    // A file where the exports folder's parent should be: the folder cannot be made.
    const auto corvalen = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvalen");
    ASSERT_TRUE (corvalen.deleteRecursively());
    ASSERT_TRUE (corvalen.create());

    dragBy (10);
    EXPECT_FALSE (tile().dragging);
    EXPECT_EQ (status(), "Couldn't write " + dragFile().getFullPathName());
    EXPECT_TRUE (statusIsWarning());

    editor->setStatus ("-", false);
    moveTo (20);
    EXPECT_FALSE (tile().dragging);
    EXPECT_EQ (status(), "Couldn't write " + dragFile().getFullPathName());
    release();
    EXPECT_TRUE (corvalen.existsAsFile());
}

TEST_F (DragTileWindow, FullDiskOrAnOverlongNameStartsNoDragAndChangesNoFile)
{
    ASSERT_TRUE (dragFile().replaceWithText ("an earlier drag"));
    {
        const FileSizeLimit fullDisk;
        dragBy (10);
        release();
    }
    EXPECT_FALSE (tile().dragging);
    EXPECT_EQ (status(), "Couldn't write " + dragFile().getFullPathName());
    EXPECT_TRUE (statusIsWarning());
    EXPECT_EQ (dragFile().loadFileAsString(), "an earlier drag");

    // Legal characters, but more bytes than a file name may have.
    processor.presetManager.setCurrentName (juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe5\xa4\xaa")), 100));
    const auto longName = exportsFolder().getChildFile (exportFileName (processor.presetManager.currentName(), processor.kit.pads[(size_t) pad].name));
    dragBy (10);
    release();
    EXPECT_FALSE (tile().dragging);
    EXPECT_EQ (status(), "Couldn't write " + longName.getFullPathName());
    EXPECT_EQ (wavCheck::fileNames (exportsFolder()), juce::StringArray (dragFile().getFileName()));
}

} // namespace odachron
