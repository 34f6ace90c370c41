// One of the two files that reach JUCE's X11 layer (the other is WindowRepaintRate.cpp):
// JUCE_GUI_BASICS_INCLUDE_XHEADERS makes its window system and atom table visible here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/WindowManagerAtoms.h"

void ensureWindowManagerAtoms()
{
    using juce::XWindowSystemUtilities::Atoms;

    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    const auto& atoms = windowSystem->getAtoms();
    const Atom used[] = { atoms.protocols, atoms.protocolList[Atoms::TAKE_FOCUS], atoms.protocolList[Atoms::DELETE_WINDOW],
                          atoms.protocolList[Atoms::PING], atoms.changeState, atoms.state };
    if (std::find (std::begin (used), std::end (used), (Atom) None) == std::end (used))
        return;

    // Created on JUCE's own connection, they last as long as JUCE keeps the display open.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE" })
        Atoms::getCreating (display, name);

    // The table is JUCE's snapshot from when it connected: look everything up again. Only the
    // message thread reads it, and this runs there.
    const_cast<Atoms&> (atoms) = Atoms (display);
}
