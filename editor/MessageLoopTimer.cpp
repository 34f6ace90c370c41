#include "editor/MessageLoopTimer.h"

#if JUCE_LINUX
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

 #include <sys/timerfd.h>
 #include <unistd.h>

 #include <algorithm>
 #include <cstdint>
#endif

namespace odachron
{

struct MessageLoopTimer::Ticks : private juce::Timer
{
    explicit Ticks (std::function<void()>& callback) : onTick (callback)
    {
       #if JUCE_LINUX
        fd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return;
        // JUCE's own loop gathers the callbacks of every ready descriptor before it calls the
        // first, so one called before this one (a message that deletes the editor) may have
        // destroyed this object: the callback asks whether it still lives.
        juce::LinuxEventLoop::registerFdCallback (fd, [alive = self] (int)
        {
            if (auto* ticks = *alive)
                ticks->readAndTick();
        });
        // JUCE registers nothing when its event loop does not exist (yet, or any more).
        const auto registered = juce::LinuxEventLoopInternal::getRegisteredFds();
        if (std::find (registered.begin(), registered.end(), fd) == registered.end())
        {
            ::close (fd);
            fd = -1;
        }
       #endif
    }

    ~Ticks() override
    {
        *self = nullptr;
        stopTimer();
       #if JUCE_LINUX
        if (fd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (fd);
            ::close (fd);
        }
       #endif
    }

    bool onTheEventLoop() const noexcept { return fd >= 0; }

    void setRate (int timesPerSecond)
    {
        if (fd < 0)
        {
            startTimerHz (timesPerSecond);
            return;
        }
       #if JUCE_LINUX
        itimerspec spec {};
        if (timesPerSecond > 0)
        {
            const long period = 1000000000L / timesPerSecond;
            spec.it_interval.tv_sec = period / 1000000000L;
            spec.it_interval.tv_nsec = period % 1000000000L;
            spec.it_value = spec.it_interval;
        }
        // Setting it also forgets expirations not read yet: a stopped timer calls back no more.
        timerfd_settime (fd, 0, &spec, nullptr);
        running = timesPerSecond > 0;
       #endif
    }

private:
   #if JUCE_LINUX
    void readAndTick()
    {
        std::uint64_t expirations = 0;
        const auto got = ::read (fd, &expirations, sizeof (expirations));
        if (got == (ssize_t) sizeof (expirations) && expirations > 0 && running)
            timerCallback();
    }
   #endif

    void timerCallback() override
    {
        if (onTick)
            onTick();
    }

    std::function<void()>& onTick;
    const std::shared_ptr<Ticks*> self = std::make_shared<Ticks*> (this);
    int fd = -1;
    bool running = false;
};

MessageLoopTimer::MessageLoopTimer (std::function<void()> callback)
    : onTick (std::move (callback)), ticks (std::make_unique<Ticks> (onTick))
{
}

MessageLoopTimer::~MessageLoopTimer() = default;

void MessageLoopTimer::startTimerHz (int timesPerSecond)
{
    rate = juce::jmax (0, timesPerSecond);
    ticks->setRate (rate);
}

bool MessageLoopTimer::isOnTheEventLoop() const noexcept
{
    return ticks->onTheEventLoop();
}

} // namespace odachron
