/*
 * Gives tests a view of the X server through a connection of their own, apart from the one JUCE
 * opens. prepareXDisplay has to run first, before JUCE touches Xlib; until it succeeds, the
 * functions that query or change windows, pointer or pixels do nothing or return an empty result.
 * The error handler it installs serves the whole process, so errors on JUCE's connection are
 * collected in the same list, which a test clears at its start and reads at its end.
 */
#include "harness/XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace guiTest
{
    namespace
    {
        // Stays open once opened. An X server may reset when its last client leaves and forget its
        // atoms, so this also keeps those made in prepareXDisplay alive between windows.
        Display* ownConnection = nullptr;

        // Xlib calls the handler on whichever thread reads the error, so each access to the list
        // takes this lock.
        std::mutex errorsLock;
        juce::StringArray errors;

        // Stands in for Xlib's default handler, which prints the error and ends the process. Xlib
        // ignores the value returned.
        int recordError (Display* display, XErrorEvent* event)
        {
            char text[128] {};
            XGetErrorText (display, event->error_code, text, (int) sizeof (text));
            const std::lock_guard<std::mutex> lock (errorsLock);
            errors.add (juce::String (text) + " (request " + juce::String ((int) event->request_code) + "."
                        + juce::String ((int) event->minor_code) + ", resource 0x"
                        + juce::String::toHexString ((juce::int64) event->resourceid) + ")");
            return 0;
        }
    }

    void prepareXDisplay()
    {
        if (ownConnection != nullptr)
            return;
        const char* name = std::getenv ("DISPLAY");
        if (name == nullptr || *name == 0)
            return;

        // Has to come before any other Xlib call in the process, or Xlib's locking is not set up
        // for use from several threads.
        XInitThreads();
        // A busy server (many test programs starting at once) can refuse a connection for a moment.
        for (int attempt = 0; attempt < 20 && ownConnection == nullptr; ++attempt)
        {
            // No wait before the first try; 20 failed tries add 19 x 100 ms = 1.9 s of sleep.
            if (attempt > 0)
                juce::Thread::sleep (100);
            ownConnection = XOpenDisplay (name);
        }
        if (ownConnection == nullptr)
        {
            std::fprintf (stderr, "cannot open the X display '%s'\n", name);
            return;
        }

        XSetErrorHandler (recordError);
        // False creates an atom that is missing. A window manager would normally have made these;
        // on a bare server a lookup of existing atoms only would get None.
        for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE" })
            XInternAtom (ownConnection, atom, False);
        XSync (ownConnection, False);
    }

    // Tells a missing display from a broken one: WindowTest skips when DISPLAY is unset or empty,
    // but fails when it is set and hasXDisplay() is false.
    bool displayWanted()
    {
        const char* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != 0;
    }

    bool hasXDisplay()
    {
        return ownConnection != nullptr;
    }

    juce::StringArray recordedXErrors()
    {
        const std::lock_guard<std::mutex> lock (errorsLock);
        return errors;
    }

    void clearXErrors()
    {
        const std::lock_guard<std::mutex> lock (errorsLock);
        errors.clear();
    }

    namespace
    {
        // Counts descendants, not the window itself: two children, one of them with three of its
        // own, give 2 + 3 = 5. A window that can't be queried, for example because it has just
        // closed, adds nothing below it.
        int countBelow (Window window)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (ownConnection, window, &root, &parent, &children, &count) == 0)
                return 0;
            int total = (int) count;
            for (unsigned int i = 0; i < count; ++i)
                total += countBelow (children[i]);
            // Xlib allocates the child list and leaves freeing it to the caller; it is null when
            // there are no children.
            if (children != nullptr)
                XFree (children);
            return total;
        }
    }

    int countXWindows()
    {
        if (ownConnection == nullptr)
            return 0;
        XSync (ownConnection, False);
        return countBelow (DefaultRootWindow (ownConnection));
    }

    namespace
    {
        // A window is foreign when its ID differs from client outside the mask. With mask 0x1fffff
        // and client 0x400000, 0x400010 is our own and 0x600002 is foreign. The search goes on
        // below every child, own or hidden ones included, and each rectangle is relative to the
        // window's direct parent.
        void collectForeign (Window window, XID client, XID mask, juce::Array<juce::Rectangle<int>>& found)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (ownConnection, window, &root, &parent, &children, &count) == 0)
                return;
            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                if (XGetWindowAttributes (ownConnection, children[i], &attributes) != 0
                    && attributes.map_state == IsViewable && (children[i] & ~mask) != client)
                    found.add ({ attributes.x, attributes.y, attributes.width, attributes.height });
                collectForeign (children[i], client, mask, found);
            }
            if (children != nullptr)
                XFree (children);
        }
    }

    // A client here is a connection, not a process: a window made over a second connection in this
    // same process counts as foreign too. The top window itself is not tested, only those below
    // it.
    juce::Array<juce::Rectangle<int>> foreignWindowsBelow (juce::Component& top)
    {
        juce::Array<juce::Rectangle<int>> found;
        auto* peer = top.getPeer();
        if (ownConnection == nullptr || peer == nullptr)
            return found;
        XSync (ownConnection, False);
        // The IDs a client creates share the bits outside the resource mask, which is the same
        // for every client of a server; Xlib keeps it in its display's fourth private field.
        const auto mask = ((_XPrivDisplay) ownConnection)->private4;
        const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        collectForeign (window, window & ~mask, mask, found);
        return found;
    }

    // Looks only at direct children of the root, so the positions are screen coordinates.
    juce::Array<juce::Rectangle<int>> viewableTopLevelWindows()
    {
        juce::Array<juce::Rectangle<int>> found;
        if (ownConnection == nullptr)
            return found;
        XSync (ownConnection, False);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (ownConnection, DefaultRootWindow (ownConnection), &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (ownConnection, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                found.add ({ attributes.x, attributes.y, attributes.width, attributes.height });
        }
        if (children != nullptr)
            XFree (children);
        return found;
    }

    void setMinimisedAsAWindowManagerWould (juce::Component& top, bool minimised)
    {
        auto* peer = top.getPeer();
        if (ownConnection == nullptr || peer == nullptr)
            return;
        const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        const auto wmState = XInternAtom (ownConnection, "WM_STATE", False);
        const auto setState = [&] (long state) {
            // WM_STATE holds the state and an icon window, here none. Xlib expects format 32 data
            // as an array of long, even where long has 64 bits.
            const long data[] { state, None };
            XChangeProperty (ownConnection, window, wmState, wmState, 32, PropModeReplace, (const unsigned char*) data, 2);
        };
        if (minimised)
        {
            // Written before the unmapping: the server handles one connection's requests in order,
            // so whoever reads the property on seeing the window vanish finds it iconic.
            setState (IconicState);
            XUnmapWindow (ownConnection, window);
        }
        else
        {
            XMapWindow (ownConnection, window);
            setState (NormalState);
        }
        XSync (ownConnection, False);
    }

    void movePointerTo (juce::Point<int> screenPoint)
    {
        if (ownConnection == nullptr)
            return;
        // With no source window the move is unconditional, and the root as destination makes the
        // point absolute. This moves the server's real pointer, unlike the events in Mouse.h,
        // which go straight to a peer.
        XWarpPointer (ownConnection, None, DefaultRootWindow (ownConnection), 0, 0, 0, 0, screenPoint.x, screenPoint.y);
        XSync (ownConnection, False);
    }

    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        if (ownConnection == nullptr || area.isEmpty())
            return {};

        const auto root = DefaultRootWindow (ownConnection);
        XWindowAttributes rootAttributes {};
        XGetWindowAttributes (ownConnection, root, &rootAttributes);
        // XGetImage fails with an error for an area reaching outside the root, so the area is
        // clipped first. The image can then be smaller than asked for: 200 pixels from x = 1200 on
        // a screen 1280 wide give 80. Callers compare sizes before pixels.
        area = area.getIntersection ({ 0, 0, rootAttributes.width, rootAttributes.height });
        if (area.isEmpty())
            return {};

        auto* grabbed = XGetImage (ownConnection, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                   (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (grabbed == nullptr)
            return {};

        // Left uncleared, since the loop writes each pixel.
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        {
            // The inner block ends the write access before the image is returned.
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // The shifts fit a layout with red in bits 16 to 23, green in 8 to 15 and blue
                    // in 0 to 7: 0x2080c0 becomes 0x20, 0x80, 0xc0.
                    const auto value = XGetPixel (grabbed, x, y);
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value & grabbed->red_mask) >> 16),
                                                               (juce::uint8) ((value & grabbed->green_mask) >> 8),
                                                               (juce::uint8) (value & grabbed->blue_mask)));
                }
        }
        // Frees the pixel data along with the structure.
        XDestroyImage (grabbed);
        return image;
    }
}
