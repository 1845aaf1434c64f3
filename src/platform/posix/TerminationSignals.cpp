#include "platform/TerminationSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace calc::platform {

namespace {

// SIGTERM, SIGINT and SIGHUP: the handler only writes a byte into a socket pair, whose other end
// the event loop watches. Both ends are non-blocking and a byte is written only when none is
// pending, so a flood of signals neither fills the socket nor blocks the thread it interrupts.
int g_signalPipe[2] = {-1, -1};
std::atomic<bool> g_requestPending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onTerminationSignal(int)
{
    if (g_requestPending.exchange(true))
        return;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

bool makeNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool installTerminationHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    if (!makeNonBlocking(g_signalPipe[0]) || !makeNonBlocking(g_signalPipe[1]))
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0 &&
           ::sigaction(SIGHUP, &action, nullptr) == 0;
}

} // namespace

NativeHandle watchTerminationRequests()
{
    static const bool installed = installTerminationHandlers();
    return installed ? g_signalPipe[1] : kNoHandle;
}

void drainTerminationRequests(NativeHandle handle)
{
    // The flag first: a request arriving while the byte is read writes a new one.
    g_requestPending.store(false);
    std::array<char, 16> drained{};
    while (::read(static_cast<int>(handle), drained.data(), drained.size()) > 0) {
    }
}

} // namespace calc::platform
