#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace odachron
{

namespace guiTest
{
    /** The first component of type T below root (depth first) that matches, or nullptr. */
    template <typename T>
    T* findDescendant (juce::Component& root, const std::function<bool (T&)>& matches = [] (T&) { return true; })
    {
        for (auto* child : root.getChildren())
        {
            if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && matches (*typed))
                return typed;
            if (auto* found = findDescendant<T> (*child, matches))
                return found;
        }
        return nullptr;
    }

    /** The button below root that shows text. */
    inline juce::Button* findButton (juce::Component& root, const juce::String& text)
    {
        return findDescendant<juce::Button> (root, [&] (juce::Button& b) { return b.getButtonText() == text; });
    }

    /** A call-out box open on the desktop, or nullptr. */
    inline juce::CallOutBox* openCallOutBox()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                return box;
        return nullptr;
    }

    /** The modal component on top (an open dialog or menu), or nullptr. */
    inline juce::Component* topModalComponent()
    {
        return juce::ModalComponentManager::getInstance()->getModalComponent (0);
    }
}

} // namespace odachron
