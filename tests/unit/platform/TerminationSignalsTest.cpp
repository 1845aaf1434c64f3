// A flood of end requests, in a child process of its own so that a blocked write shows as a child
// that never ends: the signals must neither block the thread they interrupt nor leave the handle
// unreadable.
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace calc::platform {
namespace {

#ifdef _WIN32
TEST(TerminationSignals, AFloodOfRequestsNeverBlocksAndLeavesOneReadableRequest)
{
    GTEST_SKIP() << "Windows: no signals to flood with; the console's requests only set an event, which "
                    "holds any number of them as one (EachRequestMakesTheHandleReadableUntilDrained)";
}
#else

bool readable(NativeHandle handle)
{
    pollfd watched{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

// Runs body in a child process; its exit status, or -1 when it did not end within the time.
template <typename Body> int inChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    for (int waited = 0; waited < 200; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(TerminationSignals, AFloodOfRequestsNeverBlocksAndLeavesOneReadableRequest)
{
    const int result = inChild([] {
        // The handlers may have been installed by this test program before the fork.
        const NativeHandle handle = watchTerminationRequests();
        if (handle == kNoHandle)
            return 1;
        if (readable(handle))
            drainTerminationRequests(handle);
        // Far more than a socket holds one-byte writes.
        for (int i = 0; i < 20000; ++i)
            ::kill(::getpid(), SIGTERM);
        if (!readable(handle))
            return 2;
        drainTerminationRequests(handle);
        if (readable(handle))
            return 3;
        // After the drain the next request shows again.
        ::kill(::getpid(), SIGTERM);
        return readable(handle) ? 0 : 4;
    });
    EXPECT_NE(result, -1) << "the flood blocked the process";
    EXPECT_EQ(result, 0);
}

#endif

} // namespace
} // namespace calc::platform
