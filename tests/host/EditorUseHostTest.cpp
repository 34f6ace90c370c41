// Through the built bundles, in the hosted editor: the notes popup learns a note, and a drag
// from the tile writes the selected pad's hit into the exports folder. The mouse events go to
// the plug-in's own X windows, as the X server sends them.
#include "editor/harness/WindowTest.h"
#include "host/BundleHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <X11/Xlib.h>

namespace odachron
{

using bundleHost::Format;

namespace
{
    constexpr int editorWidth = 1100, editorHeight = 782;

    /** The deepest window below parent of the given size. */
    ::Window windowOfSizeBelow (Display* display, ::Window parent, int width, int height)
    {
        ::Window root = 0, parentOut = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, parent, &root, &parentOut, &children, &count) == 0)
            return 0;
        ::Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            found = windowOfSizeBelow (display, children[i], width, height);
            XWindowAttributes attributes {};
            if (found == 0 && XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.width == width && attributes.height == height)
                found = children[i];
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

    /** Sends a window of the plug-in's button presses, moves with the button held and releases. */
    class XMouse
    {
    public:
        XMouse() : display (XOpenDisplay (nullptr)) {}
        ~XMouse() { if (display != nullptr) XCloseDisplay (display); }

        /** Aims at the plug-in's editor window inside the host's window. */
        ::Window findEditorWindow (juce::Component& hostWindow)
        {
            target = windowOfSizeBelow (display, (::Window) hostWindow.getPeer()->getNativeHandle(), editorWidth, editorHeight);
            return target;
        }

        /** Aims at a top-level window of the given size, such as a pop-up of the plug-in's. */
        ::Window findTopWindow (int width, int height)
        {
            target = windowOfSizeBelow (display, DefaultRootWindow (display), width, height);
            return target;
        }

        /** Where the window aimed at lies on the screen, once the server shows it; empty before. */
        juce::Rectangle<int> screenBounds()
        {
            XWindowAttributes attributes {};
            if (target == 0 || XGetWindowAttributes (display, target, &attributes) == 0 || attributes.map_state != IsViewable)
                return {};
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates (display, target, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            return { x, y, attributes.width, attributes.height };
        }

        void click (juce::Point<int> at)
        {
            press (at);
            release (at);
        }

        void press (juce::Point<int> at) { send (ButtonPress, ButtonPressMask, at, 0); }
        void release (juce::Point<int> at) { send (ButtonRelease, ButtonReleaseMask, at, Button1Mask); }
        void moveHeld (juce::Point<int> at) { send (MotionNotify, PointerMotionMask | Button1MotionMask, at, Button1Mask); }

        Display* const display;

    private:
        void send (int type, long mask, juce::Point<int> at, unsigned int state)
        {
            // Button and motion events share the fields up to state, in the same places.
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = target;
            event.xbutton.root = DefaultRootWindow (display);
            event.xbutton.time = CurrentTime;
            event.xbutton.x = at.x;
            event.xbutton.y = at.y;
            event.xbutton.state = state;
            if (type == MotionNotify)
            {
                event.xmotion.same_screen = True;
            }
            else
            {
                event.xbutton.button = Button1;
                event.xbutton.same_screen = True;
            }
            XSendEvent (display, target, False, mask, &event);
            XFlush (display);
        }

        ::Window target = 0;
    };

    class HostedEditorUse : public guiTest::WindowTest, public ::testing::WithParamInterface<Format>
    {
    protected:
        void SetUp() override
        {
            guiTest::WindowTest::SetUp();
            if (IsSkipped())
                return;
            juce::String error;
            plugin = bundleHost::load (GetParam(), 48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
            bundleHost::prepare (*plugin, 48000.0, 512);
        }

        void TearDown() override
        {
            plugin.reset();
            guiTest::WindowTest::TearDown();
        }

        /** Whether one block with a note-on at its start makes any sound. */
        bool notePlays (int note)
        {
            juce::AudioBuffer<float> buffer (plugin->getTotalNumOutputChannels(), 512);
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
            plugin->processBlock (buffer, midi);
            juce::AudioBuffer<float> rest (plugin->getTotalNumOutputChannels(), 512);
            for (int i = 0; i < 200; ++i) // let it ring out (about 2 s)
            {
                juce::MidiBuffer none;
                plugin->processBlock (rest, none);
            }
            return buffer.getMagnitude (0, 0, 512) > 1.0e-4f;
        }

        /** Opens the editor in a window as a host does and hands use the mouse aimed at it and
            the host's window; then closes the editor, as a host does, before its window. */
        void withEditor (const std::function<void (XMouse&, juce::Component& hostWindow)>& use)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            guiTest::TestWindow window (*editor);
            window.showAndWait (200);
            XMouse mouse;
            ASSERT_NE (mouse.display, nullptr);
            ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] {
                return mouse.findEditorWindow (window.frame()) != 0 && ! mouse.screenBounds().isEmpty();
            })) << "the plug-in's window never showed";
            guiTest::runMessageLoopFor (200);
            use (mouse, window.frame());
            editor.reset();
            guiTest::runMessageLoopFor (100);
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_P (HostedEditorUse, NotesPopupLearnsANoteUntilTheEditorCloses)
{
    // Notes 50 and 52 play nothing in the kit's layout.
    ASSERT_FALSE (notePlays (50));
    ASSERT_FALSE (notePlays (52));
    withEditor ([this] (XMouse& mouse, juce::Component& hostWindow)
    {
        // "Notes..." at (W/2 + 332, 14, 76, 28); its call-out box has 20 px around the 580 x 490 popup.
        // A window that has only just appeared may miss the first click: click again.
        for (int attempt = 0; attempt < 3 && mouse.findTopWindow (580 + 40, 490 + 40) == 0; ++attempt)
        {
            mouse.findEditorWindow (hostWindow);
            mouse.click ({ 1100 / 2 + 332 + 38, 28 });
            guiTest::runMessageLoopUntil ([&] { return mouse.findTopWindow (580 + 40, 490 + 40) != 0; }, 3000);
        }
        ASSERT_NE (mouse.findTopWindow (580 + 40, 490 + 40), 0u) << "the notes popup did not open";
        // It takes clicks once it has drawn its panel.
        const juce::Colour panel (0xff1c1f26u);
        ASSERT_TRUE (guiTest::runMessageLoopUntil ([&] {
            const auto bounds = mouse.screenBounds();
            const auto pixels = guiTest::grabScreen (bounds.withTrimmedLeft (20).withTrimmedTop (20).withSize (4, 4));
            return ! bounds.isEmpty() && pixels.isValid() && pixels.getPixelAt (2, 2) == panel;
        })) << "the notes popup did not draw";

        // Row 4's "Learn": rows start 154 px down the popup, 28 px each; the button spans x 442..506.
        const int row = 4;
        mouse.click ({ 20 + 474, 20 + 154 + 28 * row + 14 });
        guiTest::runMessageLoopFor (100);
        notePlays (50); // learned onto the pad
        EXPECT_TRUE (notePlays (50));
    });
    // Closing the editor closed the popup, which ended learning.
    EXPECT_TRUE (notePlays (50));
    EXPECT_FALSE (notePlays (52));
}

TEST_P (HostedEditorUse, DragFromTheTileWritesTheSelectedPadsHit)
{
    const auto exported = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("Corvalen/Taborix Odachron/Exports/Init - O-daiko.wav");
    exported.deleteFile();
    withEditor ([&] (XMouse& mouse, juce::Component&)
    {
        // The tile of an eight-pad editor, four pads a row: (746, 164 + 492, 220, 76).
        const juce::Point<int> tile (856, 694);
        // A window that has only just appeared may miss the first events: try the gesture again.
        for (int attempt = 0; attempt < 3 && ! exported.existsAsFile(); ++attempt)
        {
            mouse.press (tile);
            mouse.moveHeld (tile + juce::Point<int> (12, 0));
            guiTest::runMessageLoopUntil ([&] { return exported.existsAsFile(); }, 3000);
            mouse.release (tile + juce::Point<int> (12, 0));
            guiTest::runMessageLoopFor (100);
        }
        EXPECT_TRUE (exported.existsAsFile()) << "the drag wrote no file";
    });

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (exported), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_GT (reader->lengthInSamples, 0);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditorUse, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return bundleHost::formatName (testInfo.param).toStdString(); });

} // namespace odachron
