/*
 * Lets one copy of the program hold a lock and answer other copies over a Unix socket. The lock
 * must be taken before the server listens, because listening deletes whatever socket file it finds
 * at that path. The server then accepts connections, receives under a deadline and replies without
 * blocking, while another copy connects, sends its request and waits for a single answering byte.
 * The folder functions find a place that is closed to other users.
 */
#include "platform/InstanceChannel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace calc::platform {

namespace {

bool socketAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string& name = path.native();
    address = {};
    address.sun_family = AF_UNIX;
    // The name must leave room for the terminating zero, already there from the clearing above. A
    // longer path is refused, since a shortened one would name a different socket.
    if (name.empty() || name.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.data(), name.size());
    return true;
}

int fdOf(NativeHandle handle)
{
    return static_cast<int>(handle);
}

// Waits for the answer's first byte until the deadline.
Exchange awaitAnswer(int fd, std::chrono::steady_clock::time_point deadline)
{
    pollfd wait{fd, POLLIN, 0};
    for (;;) {
        // The time left is worked out anew each round, so interruptions do not extend the wait:
        // 200 ms into a 500 ms limit, 300 remain. It is held at zero or above because a negative
        // timeout makes poll() wait forever.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int result = ::poll(&wait, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (result >= 0)
            break;
        if (errno != EINTR)
            return {};
    }
    char answer = 0;
    // poll() also gets here on a timeout, with nothing to read; as the socket itself is blocking,
    // MSG_DONTWAIT is what keeps this from hanging.
    if (::recv(fd, &answer, 1, MSG_DONTWAIT) != 1)
        return {};
    return {Exchange::Result::Answered, answer};
}

} // namespace

std::string userId()
{
    return std::to_string(::getuid());
}

bool isPrivateFolder(const std::filesystem::path& folder)
{
    struct stat st
    {
    };
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0)
        return false;
    // The mask covers the rights of group and others: 0700 passes, while 0750 leaves 050 and
    // fails. Since lstat() was used, a link to a folder fails too.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::filesystem::path privateRuntimeFolder(const std::filesystem::path& tempFolder, std::string_view programName)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && isPrivateFolder(runtime))
        return runtime;
    // The shared temporary folder is writable by everybody: only a folder of our own in it.
    const std::filesystem::path own = tempFolder / (std::string(programName) + "-" + std::to_string(::geteuid()));
    ::mkdir(own.c_str(), 0700);
    // The result of mkdir() is not needed: the folder may remain from an earlier run, or someone
    // else may have made it, and this check tells the two apart. An empty path means there is no
    // private place.
    return isPrivateFolder(own) ? own : std::filesystem::path();
}

InstanceLock::~InstanceLock()
{
    // Closing the descriptor gives up the lock; the lock file itself stays on disk.
    if (m_handle != kNoHandle)
        ::close(fdOf(m_handle));
}

InstanceLock::Result InstanceLock::tryLock(const std::filesystem::path& lockFile)
{
    if (m_handle != kNoHandle)
        return Result::Taken;
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close() can change it. EWOULDBLOCK means the lock is held
        // elsewhere; other errors mean locking does not work here.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::Held : Result::Unavailable;
    }
    // The lock lasts as long as this descriptor is open. The kernel closes it when the process
    // dies, so a leftover lock file does not block the next copy.
    m_handle = fd;
    return Result::Taken;
}

ChannelServer::~ChannelServer()
{
    if (m_handle == kNoHandle)
        return;
    ::close(fdOf(m_handle));
    // The socket goes with its copy, before the lock is given up.
    ::unlink(m_channel.c_str());
}

bool ChannelServer::listen(const std::filesystem::path& channel)
{
    if (m_handle != kNoHandle)
        return true;
    sockaddr_un address{};
    if (!socketAddress(channel, address))
        return false;
    // Only the lock holder gets here, so a socket file that exists was left by a copy that died.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // bind() creates the socket file with rights cut by the umask, so 077 closes it to group and
    // others from the start. The umask belongs to the whole process and is put back at once.
    const mode_t oldMask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    // Kept for the destructor, which removes the socket file by this path.
    m_channel = channel;
    return true;
}

NativeHandle ChannelServer::accept()
{
    if (m_handle == kNoHandle)
        return kNoHandle;
    // The listening socket is non-blocking, so with no connection waiting this fails at once and
    // yields kNoHandle.
    const int fd = ::accept4(fdOf(m_handle), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd < 0 ? kNoHandle : fd;
}

Received receiveWithin(NativeHandle connection, char* buffer, std::size_t size, const StopSignal& stop, int timeoutMs)
{
    // One deadline covers the whole message, so a sender that trickles single bytes cannot stretch
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Received got{Received::Kind::Complete, 0};
    while (got.size < size) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        switch (waitUntilReady(connection, stop, static_cast<int>(std::max<long long>(0, left.count())))) {
        case WaitResult::Ready:
            break;
        case WaitResult::Stopped:
            return {Received::Kind::Stopped, got.size};
        case WaitResult::TimedOut:
            return {Received::Kind::TimedOut, got.size};
        case WaitResult::Failed:
            return {Received::Kind::Failed, got.size};
        }
        // If the data is not there after all, EAGAIN leads back to another wait under the same
        // deadline. A peer that closes early is reported with the count received so far.
        const ssize_t n = ::recv(fdOf(connection), buffer + got.size, size - got.size, MSG_DONTWAIT);
        if (n > 0)
            got.size += static_cast<std::size_t>(n);
        else if (n == 0)
            return {Received::Kind::Closed, got.size};
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return {Received::Kind::Failed, got.size};
    }
    return got;
}

// MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that could end the
// process. The result is ignored, so bytes that do not fit the socket's buffer are dropped.
void sendWithoutWaiting(NativeHandle connection, std::string_view bytes)
{
    ::send(fdOf(connection), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void closeConnection(NativeHandle connection)
{
    if (connection != kNoHandle)
        ::close(fdOf(connection));
}

Connection connectToChannel(const std::filesystem::path& channel, int /*timeoutMs: a local socket connects at once*/)
{
    sockaddr_un address{};
    if (!socketAddress(channel, address))
        return {};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // This covers both a missing socket file and one left behind with nobody listening.
        return {Exchange::Result::NotListening, kNoHandle};
    }
    // Answered means only that the connection stands; the caller now owns the descriptor and must
    // close it.
    return {Exchange::Result::Answered, fd};
}

Exchange exchangeRequest(const std::filesystem::path& channel, std::string_view request, int timeoutMs)
{
    // Set before connecting, so the time spent on connecting and sending shortens the wait for the
    // answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const Connection connection = connectToChannel(channel, timeoutMs);
    if (connection.handle == kNoHandle)
        return {connection.result, 0};
    const auto fd = static_cast<int>(connection.handle);
    Exchange exchange;
    // A partly sent request counts as failed, and no answer is awaited.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
        exchange = awaitAnswer(fd, deadline);
    ::close(fd);
    return exchange;
}

} // namespace calc::platform
