/*
 * Runs a wait loop on its own thread and ends it through a stop signal both sides share.
 */
#include "platform/Waiting.h"

#include <thread>
#include <utility>

namespace calc::platform {

struct ReadyWatch::Thread
{
    StopSignal stop;
    std::thread thread;
};

ReadyWatch::ReadyWatch(NativeHandle handle, std::function<void(const StopSignal&)> onReady)
    : m_thread(std::make_unique<Thread>())
{
    m_thread->thread = std::thread([handle, onReady = std::move(onReady), &stop = m_thread->stop] {
        while (waitUntilReady(handle, stop) == WaitResult::Ready)
            onReady(stop);
    });
}

ReadyWatch::~ReadyWatch()
{
    // Asked before join(): the wait has no time limit, so joining first could block forever.
    m_thread->stop.request();
    m_thread->thread.join();
}

} // namespace calc::platform
