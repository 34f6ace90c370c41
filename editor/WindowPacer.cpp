#include "editor/WindowPacer.h"

#include "editor/MessageLoopTimer.h"
#include "editor/WindowRepaintRate.h"

namespace odachron
{

namespace
{
    // The work runs on the first tick at least this long after the last: every tick at 30 Hz,
    // every second at 60 Hz, every third at 100 Hz.
    constexpr double workSpacingMs = 0.8 * 1000.0 / WindowPacer::workPerSecond;
    // Whether the component still shows is asked this often (for a top-level window that is a
    // round trip to the X server, and a wake-up: minimising tells a component nothing).
    constexpr double showingCheckMs = 1000.0;
    constexpr double hiddenCheckMs = 1000.0;

    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    /** Visible, and every component around it up to its window too (minimised or not). */
    bool visibleInItsWindow (const juce::Component& component)
    {
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;
        return component.getPeer() != nullptr;
    }
}

class WindowPacer::Watch : public juce::ComponentMovementWatcher,
                           private juce::ComponentPeer::VBlankListener,
                           private juce::MouseListener,
                           private juce::KeyListener,
                           private juce::AsyncUpdater
{
public:
    Watch (juce::Component& c, Callbacks cb) : juce::ComponentMovementWatcher (&c), owner (c), callbacks (std::move (cb))
    {
        owner.addMouseListener (this, true);
        owner.addKeyListener (this);
        update();
    }

    ~Watch() override
    {
        closing = true;
        cancelPendingUpdate();
        ticker.stopTimer();
        owner.removeKeyListener (this);
        owner.removeMouseListener (this);
        attachTo (nullptr);
    }

    void setEnabled (bool shouldRun)
    {
        enabled = shouldRun;
        update();
    }

    /** The work runs: the component shows (in a window that still exists). */
    bool isWorking() const noexcept { return working && juce::ComponentPeer::isValidPeer (peer) && owner.getPeer() == peer; }

    bool working = false;
    bool present = false;

private:
    // display: the window's own repaint timer at the display's rate, the work on its ticks;
    // idle: that timer stopped, the ticker runs the work and paints the window;
    // hidden: that timer stopped, the ticker only asks whether the window shows again.
    enum class Pace { display, idle, hidden };

    // ComponentMovementWatcher: the component or one around it was shown, hidden or moved to another window.
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }

    // The window was mapped again (restored from minimised, shown): it shows, whatever the
    // window manager's state says yet. (The watcher listens to every component around the owner.)
    void componentBroughtToFront (juce::Component& c) override
    {
        if (peer != nullptr && &c == &peer->getComponent())
            update (true);
    }

    void onVBlank() override
    {
        if (closing || applying)
            return;
        const auto now = nowMs();
        if (pace != Pace::display)
        {
            // JUCE starts the window's timer again whenever it reads the window's bounds again
            // (it moved, or the window manager sent an event): stop it again.
            if (now - lastFixMs > 100.0)
                applyPace();
            return;
        }
        tick (now, false);
    }

    void onTickerTick()
    {
        if (closing || applying || ! juce::ComponentPeer::isValidPeer (peer))
            return;
        tick (nowMs(), true);
        if (working && pace == Pace::idle && juce::ComponentPeer::isValidPeer (peer))
            paintWindowNow (*peer);
    }

    /** A tick of the window's timer (spaced: it may run faster than the work) or of the ticker. */
    void tick (double now, bool paced)
    {
        if (! working)
        {
            if (paced || now >= nextShowingCheckMs)
                update();
            return;
        }
        if (now >= nextShowingCheckMs)
        {
            nextShowingCheckMs = now + showingCheckMs;
            if (! owner.isShowing())
            {
                update();
                return;
            }
        }
        if (someoneWorks (now) != present)
            update();
        if (working && (paced || now - lastWorkMs >= workSpacingMs))
            runWork (now);
    }

    // JUCE also sends moves, entries and exits when something changes under a pointer at rest
    // (a tooltip appears, a component moves): only a pointer that moved counts.
    void mouseEnter (const juce::MouseEvent& e) override { pointerAt (e); }
    void mouseExit (const juce::MouseEvent& e) override { pointerAt (e); }
    void mouseMove (const juce::MouseEvent& e) override { pointerAt (e); }
    void mouseDown (const juce::MouseEvent&) override { input(); }
    void mouseDrag (const juce::MouseEvent&) override { input(); }
    void mouseUp (const juce::MouseEvent&) override { input(); }
    void mouseDoubleClick (const juce::MouseEvent&) override { input(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { input(); }
    void mouseMagnify (const juce::MouseEvent&, float) override { input(); }
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { input(); return false; }
    bool keyStateChanged (bool, juce::Component*) override { input(); return false; }

    void pointerAt (const juce::MouseEvent& e)
    {
        const auto position = e.getScreenPosition();
        if (position != lastPointer)
            input();
        lastPointer = position;
    }

    void input()
    {
        lastInputMs = nowMs();
        // Not inside JUCE's handling of the event: changing the window's rate reads its bounds again.
        if (working && ! present)
            triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override { update(); }

    bool someoneWorks (double now) const
    {
        if (now - lastInputMs < presenceMs)
            return true;
        // The cheap test first: this runs on every tick, and focus mostly lies outside (the window).
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr && owner.isParentOf (focused) && dynamic_cast<juce::TextEditor*> (focused) != nullptr;
    }

    /** Decides what runs and at which rate the window repaints. mapped: the window has just been
        mapped, so it shows even when the window manager has not yet said so. */
    void update (bool mapped = false)
    {
        if (closing)
            return;
        if (applying)
        {
            updateAgain = true;
            return;
        }
        for (int round = 0; round < 3; ++round)
        {
            updateAgain = false;
            updateOnce (mapped);
            if (! updateAgain)
                break;
        }
    }

    void updateOnce (bool mapped)
    {
        attachTo (owner.getPeer());
        const auto now = nowMs();
        const bool showing = enabled && peer != nullptr && (mapped ? visibleInItsWindow (owner) : owner.isShowing());
        const bool nowPresent = showing && someoneWorks (now);
        const bool windowShows = peer != nullptr && (mapped || peer->getComponent().isShowing());

        Pace wanted = Pace::display;
        if (enabled && peer != nullptr)
            wanted = showing ? (nowPresent ? Pace::display : Pace::idle) : (windowShows ? Pace::display : Pace::hidden);
        setPace (wanted);
        nextShowingCheckMs = now + (showing ? showingCheckMs : hiddenCheckMs);

        if (showing != working)
        {
            working = showing;
            if (working)
                runWork (now); // whatever changed while it did not show, at once
            if (callbacks.workingChanged)
                callbacks.workingChanged (working);
        }
        if (nowPresent != present)
        {
            present = nowPresent;
            if (callbacks.presenceChanged)
                callbacks.presenceChanged (present);
        }
    }

    void runWork (double now)
    {
        lastWorkMs = now;
        if (callbacks.work)
            callbacks.work();
    }

    void setPace (Pace wanted)
    {
        if (wanted == pace || peer == nullptr)
        {
            pace = wanted;
            return;
        }
        pace = wanted;
        ticker.startTimerHz (pace == Pace::idle ? idleRepaintsPerSecond : pace == Pace::hidden ? hiddenTicksPerSecond : 0);
        applyPace();
    }

    void applyPace()
    {
        const juce::ScopedValueSetter<bool> inside (applying, true);
        lastFixMs = nowMs();
        setWindowRepaintRate (*peer, pace == Pace::display ? 0 : windowRepaintsStopped);
    }

    void attachTo (juce::ComponentPeer* newPeer)
    {
        if (newPeer == peer)
            return;
        ticker.stopTimer();
        if (juce::ComponentPeer::isValidPeer (peer))
        {
            peer->removeVBlankListener (this);
            if (pace != Pace::display)
            {
                const juce::ScopedValueSetter<bool> inside (applying, true);
                setWindowRepaintRate (*peer, 0);
            }
        }
        peer = newPeer;
        pace = Pace::display; // a window starts at its display's rate
        if (peer != nullptr)
            peer->addVBlankListener (this);
    }

    juce::Component& owner;
    Callbacks callbacks;
    juce::ComponentPeer* peer = nullptr;
    Pace pace = Pace::display;
    bool enabled = true;
    bool closing = false;
    bool applying = false;
    bool updateAgain = false;
    double lastWorkMs = 0.0;
    double lastInputMs = -1.0e9;
    double lastFixMs = 0.0;
    double nextShowingCheckMs = 0.0;
    juce::Point<int> lastPointer { -1000000, -1000000 };
    MessageLoopTimer ticker { [this] { onTickerTick(); } };
};

WindowPacer::WindowPacer (juce::Component& owner, Callbacks callbacks)
    : watch (std::make_unique<Watch> (owner, std::move (callbacks)))
{
}

WindowPacer::~WindowPacer() = default;

void WindowPacer::setEnabled (bool shouldRun) { watch->setEnabled (shouldRun); }
bool WindowPacer::isWorking() const noexcept { return watch->isWorking(); }
bool WindowPacer::isSomeonePresent() const noexcept { return watch->present; }

} // namespace odachron
