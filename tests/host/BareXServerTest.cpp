// A host with no X error handler of its own (Xlib's default one ends the program on any X
// error) opens the plug-in's editor on an X server that has never seen a window manager. The
// outer test starts this program again on a fresh Xvfb, where the inner test runs as that host:
// without the window harness's atoms and error handler.
//
// Through VST3 only: JUCE's LV2 host makes its own window before it asks the plug-in for its
// view, and, being JUCE, dies on that window itself. The plug-in's part is the same code in
// both formats (the editor makes the atoms as it is constructed).
#include "host/BundleHost.h"
#include "host/FreshXServer.h"
#include "editor/harness/MessageLoop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

using bundleHost::Format;

namespace
{
    constexpr const char* childVariable = "ODACHRON_BARE_X_SERVER_CHILD";
    const char* const windowManagerAtoms[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                               "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE" };

    bool isChild() { return freshXServer::isChild (childVariable); }

    /** The window-manager atoms the X server knows, asked on a connection of our own. */
    int existingWindowManagerAtoms()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return -1;
        int found = 0;
        for (const char* name : windowManagerAtoms)
            found += XInternAtom (display, name, True) != None ? 1 : 0;
        XCloseDisplay (display);
        return found;
    }

}

TEST (BareXServer, AHostWithoutAnXErrorHandlerSurvivesOpeningTheVst3Editor)
{
    if (isChild())
        GTEST_SKIP() << "the outer test";
    const auto run = freshXServer::runSelf (childVariable, "1280x1024x24", "BareXServerHost.*", 60000);
    EXPECT_TRUE (freshXServer::passedItsOneTest (run));
}

TEST (BareXServerHost, OpensThePluginsEditorInAWindowOfItsOwn)
{
    if (! isChild())
        GTEST_SKIP() << "runs as a separate program on a fresh X server";
    // Nothing in this program has created them: the plug-in must.
    ASSERT_EQ (existingWindowManagerAtoms(), 0);

    juce::String error;
    auto plugin = bundleHost::load (Format::vst3, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::Component window;
    window.addAndMakeVisible (*editor);
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    // The plug-in's own window is made and mapped while the loop runs; any X error in it would
    // have ended this program.
    EXPECT_TRUE (guiTest::runMessageLoopUntil ([&] { return window.isShowing(); }));
    guiTest::runMessageLoopFor (500);
    EXPECT_EQ (existingWindowManagerAtoms(), 6);

    window.removeChildComponent (editor.get());
    editor.reset();
    window.removeFromDesktop();
    guiTest::runMessageLoopFor (20);
}
