#include "platform/TerminationSignals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace calc::platform {

namespace {

// SIGTERM and SIGINT: the handler only writes a byte into a socket pair, whose other end the
// event loop watches.
int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

bool installTerminationHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace

NativeHandle watchTerminationRequests()
{
    static const bool installed = installTerminationHandlers();
    return installed ? g_signalPipe[1] : kNoHandle;
}

void drainTerminationRequests(NativeHandle handle)
{
    std::array<char, 16> drained{};
    [[maybe_unused]] const ssize_t n = ::read(static_cast<int>(handle), drained.data(), drained.size());
}

} // namespace calc::platform
