// Reaches JUCE 7's X11 layer (JUCE_GUI_BASICS_INCLUDE_XHEADERS), like WindowManagerAtoms.cpp.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/WindowRepaintRate.h"

#include <cstring>
#include <optional>
#include <typeinfo>
#include <vector>

#if JUCE_LINUX && JUCE_MAJOR_VERSION == 7
namespace juce
{
    class LinuxComponentPeer;
}
#endif

namespace odachron
{

#if JUCE_LINUX && JUCE_MAJOR_VERSION == 7
bool setWindowRepaintRate (juce::ComponentPeer& peer, int timesPerSecond)
{
    // The window's timer takes its rate from the display its bounds lie on, each time the
    // bounds are read again from the X server (a configure or gravity event). So the displays
    // report the wanted rate while the window handles a gravity event of its own, handed to it
    // here directly, and their own rates again right after; no other window sees the change.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    // LinuxComponentPeer derives from ComponentPeer first, so both share one address.
    if (display == nullptr || window == 0 || std::strcmp (typeid (peer).name(), "N4juce18LinuxComponentPeerE") != 0)
        return false;

    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
    std::vector<std::optional<double>> ownRates;
    for (auto& d : displays)
    {
        ownRates.push_back (d.verticalFrequencyHz);
        if (timesPerSecond != 0)
            d.verticalFrequencyHz = (double) timesPerSecond; // JUCE stops the timer for a rate below 0
    }

    XEvent event;
    std::memset (&event, 0, sizeof (event));
    event.xgravity.type = GravityNotify;
    event.xgravity.send_event = True;
    event.xgravity.display = display;
    event.xgravity.event = window;
    event.xgravity.window = window;
    windowSystem->handleWindowMessage (reinterpret_cast<juce::LinuxComponentPeer*> (&peer), event);

    for (size_t i = 0; i < ownRates.size() && i < (size_t) displays.size(); ++i)
        displays.getReference ((int) i).verticalFrequencyHz = ownRates[i];
    return true;
}

void paintWindowNow (juce::ComponentPeer& peer)
{
    // As the window's tick: first take in the X server's reports of finished shared-memory
    // paints (JUCE paints nothing while one is outstanding), then paint. Then send the paint
    // off: JUCE leaves it in Xlib's buffer until the next call that flushes, and its report of
    // completion only comes after that, so at the next tick the window would still wait for
    // it and skip a paint. Only when it painted: a flush asks the connection for events too,
    // which costs system calls even when nothing waits to be sent.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    windowSystem->processPendingPaintsForWindow ((::Window) (juce::pointer_sized_uint) peer.getNativeHandle());
    const auto requestsBefore = NextRequest (display);
    peer.performAnyPendingRepaintsNow();
    if (NextRequest (display) == requestsBefore)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xFlush (display);
}
#else
bool setWindowRepaintRate (juce::ComponentPeer&, int)
{
    return false;
}

void paintWindowNow (juce::ComponentPeer& peer)
{
    peer.performAnyPendingRepaintsNow();
}
#endif

} // namespace odachron
