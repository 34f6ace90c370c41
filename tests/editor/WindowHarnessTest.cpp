// The window harness itself: a component shown in a real window reaches the screen and gets
// the clicks sent to it, without an X error.
#include "harness/Mouse.h"
#include "harness/WindowTest.h"

namespace odachron
{

namespace
{
    // Paints one flat colour, so a single pixel tells whether it is on the screen, and records the
    // mouse events that reach it.
    struct Swatch : juce::Component
    {
        Swatch() { setSize (120, 80); }
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        void mouseDown (const juce::MouseEvent& e) override { presses.add (e.getPosition()); }
        void mouseUp (const juce::MouseEvent&) override { ++releases; }

        juce::Colour colour { 0xff2080c0 };
        juce::Array<juce::Point<int>> presses;
        int releases = 0;
    };

    using WindowHarness = guiTest::WindowTest;
}

TEST_F (WindowHarness, ShowsAComponentOnTheScreenAndDeliversClicks)
{
    // Declared outside the inner block so that it outlives the window, which holds it only by
    // reference; the checks after the block need it alive.
    Swatch swatch;
    {
        guiTest::TestWindow window (swatch);
        ASSERT_TRUE (window.showAndWait());

        const auto pixels = guiTest::grabScreen (swatch.getScreenBounds());
        // The grab is clipped to the screen, so its size is checked before a pixel is read.
        ASSERT_EQ (pixels.getBounds(), swatch.getLocalBounds());
        EXPECT_EQ (pixels.getPixelAt (60, 40).getARGB(), swatch.colour.getARGB());
        EXPECT_TRUE (guiTest::foreignWindowsBelow (window.frame()).isEmpty()) << "only our own windows";

        // Off centre and with x unlike y, so swapped or shifted coordinates would show.
        guiTest::click (swatch, { 30, 20 });
        ASSERT_EQ (swatch.presses.size(), 1);
        EXPECT_EQ (swatch.presses[0], juce::Point<int> (30, 20));
        EXPECT_EQ (swatch.releases, 1);

        // Setting the colour alone draws nothing: repaint() queues the work and the message loop
        // carries it out.
        swatch.colour = juce::Colour (0xffc04020);
        swatch.repaint();
        EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return guiTest::screenShows (swatch); }));
    }
    EXPECT_EQ (swatch.getParentComponent(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}

} // namespace odachron
