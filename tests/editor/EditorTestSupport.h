#pragma once

#include "editor/KitEditor.h"
#include "editor/Palette.h"
#include "harness/Find.h"
#include "harness/Mouse.h"
#include "harness/WindowTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace odachron
{

/** Finding and driving the editor's own windows from a test: call-out boxes, dialogs and the
    components inside them, which live on the desktop outside the test window. */
namespace editorTest
{
    /** The first component of type T on the desktop, or nullptr. */
    template <typename T>
    T* findOnDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = dynamic_cast<T*> (desktop.getComponent (i)))
                return found;
        return nullptr;
    }

    /** Waits until a component of type T is on the desktop and showing. */
    template <typename T>
    T* waitForOnDesktop (int timeoutMs = 5000)
    {
        T* found = nullptr;
        guiTest::runMessageLoopUntil ([&] { return (found = findOnDesktop<T>()) != nullptr && found->isShowing(); }, timeoutMs);
        return found;
    }

    /** Removes Documents/Corvalen, whatever it is, so the exports folder starts empty. */
    inline void clearExports()
    {
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvalen").deleteRecursively();
    }

    /** An editor of a fresh processor in a real window, with the exports folder cleared first. */
    class EditorWindowTest : public guiTest::WindowTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SetUp();
            if (IsSkipped())
                return;
            clearExports();
            editor = std::make_unique<KitEditor> (processor);
            window = std::make_unique<guiTest::TestWindow> (*editor);
            ASSERT_TRUE (window->showAndWait());
        }

        void TearDown() override
        {
            window.reset();
            editor.reset();
            WindowTest::TearDown();
        }

        juce::String status() const { return editor->getStatusLabel().getText(); }
        bool statusIsWarning() const
        {
            return editor->getStatusLabel().findColour (juce::Label::textColourId) == Palette::warning;
        }

        KitProcessor processor;
        std::unique_ptr<KitEditor> editor;
        std::unique_ptr<guiTest::TestWindow> window;
    };
}

} // namespace odachron
