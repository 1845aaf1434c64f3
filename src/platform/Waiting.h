#pragma once

#include "platform/NativeHandle.h"

#include <functional>
#include <memory>

namespace calc::platform {

// Waiting without polling: a thread blocks until a handle is ready or it is asked to stop, so a
// program that waits for something rare (a later copy's request, the end of the session) makes no
// wake-up while nothing happens. Plain C++: an event loop above hears of it through its own queue.

// A request to stop waiting, asked from any thread: once asked, every wait given this signal ends
// at once, and every later one too.
class StopSignal
{
public:
    StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    ~StopSignal();

    void request();
    // What the back end waits on beside the awaited handle.
    NativeHandle handle() const { return m_handle; }

private:
    NativeHandle m_handle = kNoHandle;
    NativeHandle m_writeEnd = kNoHandle; // where the system needs a second end to signal through
};

enum class WaitResult
{
    Ready,
    Stopped, // asked to stop; wins over a handle that is ready at the same time
    TimedOut,
    Failed
};

// Blocks until handle is ready (POSIX: readable, a listening socket with a connection waiting;
// Windows: an event or another waitable object signalled), stop is asked, or timeoutMs have
// passed (a negative time: no limit).
WaitResult waitUntilReady(NativeHandle handle, const StopSignal& stop, int timeoutMs = -1);

// Calls onReady on a thread of its own each time handle is ready, until the watch is destroyed
// (which stops and joins the thread: a call in progress ends first). onReady must take away what
// made the handle ready (drain it, accept the connection), or it is called again at once; it is
// given the watch's stop for waits of its own. A failed wait ends the watch.
class ReadyWatch
{
public:
    ReadyWatch(NativeHandle handle, std::function<void(const StopSignal&)> onReady);
    ReadyWatch(const ReadyWatch&) = delete;
    ReadyWatch& operator=(const ReadyWatch&) = delete;
    ~ReadyWatch();

private:
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};

} // namespace calc::platform
