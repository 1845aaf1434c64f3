#include "platform/Waiting.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace calc::platform {

// A pipe whose read end turns readable at the request and stays so: the byte is never read.
StopSignal::StopSignal()
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_handle = ends[0];
        m_writeEnd = ends[1];
    }
}

StopSignal::~StopSignal()
{
    if (m_handle != kNoHandle)
        ::close(static_cast<int>(m_handle));
    if (m_writeEnd != kNoHandle)
        ::close(static_cast<int>(m_writeEnd));
}

void StopSignal::request()
{
    // A second request finds the pipe readable already; a full pipe (never reached) is as good.
    if (m_writeEnd == kNoHandle)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(static_cast<int>(m_writeEnd), &byte, 1);
}

WaitResult waitUntilReady(NativeHandle handle, const StopSignal& stop, int timeoutMs)
{
    if (handle == kNoHandle || stop.handle() == kNoHandle)
        return WaitResult::Failed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd watched[2] = {{static_cast<int>(stop.handle()), POLLIN, 0}, {static_cast<int>(handle), POLLIN, 0}};
        const int result = ::poll(watched, 2, wait);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0 || (watched[1].revents & POLLNVAL) != 0)
            return WaitResult::Failed;
        if (watched[0].revents != 0)
            return WaitResult::Stopped;
        // A hang-up or an error is ready too: the read that follows tells which.
        return result == 0 ? WaitResult::TimedOut : WaitResult::Ready;
    }
}

} // namespace calc::platform
