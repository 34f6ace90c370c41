#pragma once

#include "editor/KitEditor.h"
#include "editor/Palette.h"
#include "harness/WindowTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

    /** The first descendant of root of type T that matches, in child order, or nullptr. */
    template <typename T>
    T* findChild (juce::Component& root, const std::function<bool (T&)>& matches = [] (T&) { return true; })
    {
        for (auto* child : root.getChildren())
        {
            if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && matches (*typed))
                return typed;
            if (auto* deeper = findChild<T> (*child, matches))
                return deeper;
        }
        return nullptr;
    }

    /** Removes Documents/Corvalen, whatever it is, so the exports folder starts empty. */
    inline void clearExports()
    {
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvalen").deleteRecursively();
    }

    inline juce::TextButton* findButton (juce::Component& root, const juce::String& text)
    {
        return findChild<juce::TextButton> (root, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    }

    /** Sends mouse events to target's own window, whichever window that is, as its X events would. */
    class Mouse
    {
    public:
        explicit Mouse (juce::Component& c) : target (c) {}

        void down (juce::Point<int> at) { send (at, {}); send (at, left()); }
        void dragTo (juce::Point<int> at) { send (at, left()); }
        void up (juce::Point<int> at) { send (at, {}); }
        void click() { const auto centre = target.getLocalBounds().getCentre(); down (centre); up (centre); }

    private:
        static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

        void send (juce::Point<int> local, juce::ModifierKeys buttons)
        {
            auto* peer = target.getPeer();
            ASSERT_NE (peer, nullptr) << "the component is not in a window";
            const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        }

        juce::Component& target;
    };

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
