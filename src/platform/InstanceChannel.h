#pragma once

#include "platform/NativeHandle.h"
#include "platform/Waiting.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace calc::platform {

// What the single-copy rule needs of the system: a lock that only one process of the user holds
// and that the system drops when its holder dies, and a local channel on which the holder listens
// for requests of later copies. Plain C++, with a thread of its own for the listening.

// The user's identity as text, the same for every process of this user ("1000").
std::string userId();

// A real folder (not a link) owned by this user, with no rights for anybody else.
bool isPrivateFolder(const std::filesystem::path& folder);

// The user's own runtime folder when it is private to the user; otherwise the folder
// "<programName>-<user>" in tempFolder, made private to the user, used only when it is a real
// folder of this user that nobody else may enter. Empty when neither is.
std::filesystem::path privateRuntimeFolder(const std::filesystem::path& tempFolder, std::string_view programName);

// The lock of the running copy, held from tryLock() until the object is destroyed. The lock
// file itself stays: removing it could let two later copies lock two different files.
class InstanceLock
{
public:
    enum class Result
    {
        Taken,      // this process holds the lock now
        Held,       // another live process holds it
        Unavailable // the lock file cannot be made or locked at all
    };

    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    Result tryLock(const std::filesystem::path& lockFile);
    bool held() const { return m_handle != kNoHandle; }

private:
    NativeHandle m_handle = kNoHandle;
};

// The running copy's end of the channel. Listening replaces a channel left behind by a copy that
// died (only the lock holder listens); the channel is removed when the object is destroyed.
// Where the system's local channels are not files (Windows: named pipes), the path only names the
// channel. ChannelListener (below) is what the program uses; this is its system half.
class ChannelServer
{
public:
    ChannelServer() = default;
    ChannelServer(const ChannelServer&) = delete;
    ChannelServer& operator=(const ChannelServer&) = delete;
    ~ChannelServer();

    // Only this user may connect. False when the channel cannot be made.
    bool listen(const std::filesystem::path& channel);
    bool isListening() const { return m_handle != kNoHandle; }
    // Ready (for waitUntilReady) while a connection waits to be accepted.
    NativeHandle handle() const { return m_handle; }
    // The next waiting connection, never blocking; kNoHandle when none waits. The caller closes it
    // with closeConnection().
    NativeHandle accept();

private:
    struct PendingConnection; // the next connection being waited for, where the system needs one
    NativeHandle m_handle = kNoHandle;
    std::filesystem::path m_channel;
    PendingConnection* m_pending = nullptr;
};

// What a read of a connection gave.
struct Received
{
    enum class Kind
    {
        Complete, // all the bytes asked for
        Closed,   // the other side closed the connection first
        TimedOut,
        Stopped,
        Failed
    };
    Kind kind = Kind::Failed;
    std::size_t size = 0; // the bytes that came, whatever the kind
};

// Reads size bytes from an accepted connection, waiting until they are all there, the other side
// closes, timeoutMs have passed or stop is asked.
Received receiveWithin(NativeHandle connection, char* buffer, std::size_t size, const StopSignal& stop, int timeoutMs);
// Sends the bytes without waiting; a connection the other side closed is no error to the sender.
void sendWithoutWaiting(NativeHandle connection, std::string_view bytes);
void closeConnection(NativeHandle connection);

// The running copy's end of the channel with a thread of its own that serves the later copies one
// after another: it waits for a connection, reads its request of a fixed size, asks the handler
// (on that thread) what the request is worth, and answers it with one byte or closes the
// connection without an answer. A connection that says less within the idle time is dropped, so
// that it cannot hold up the next. While nothing comes, the thread only waits: no wake-up.
class ChannelListener
{
public:
    // The answer to a complete request; nothing to close the connection unanswered.
    using Handler = std::function<std::optional<char>(std::string_view request)>;

    ChannelListener() = default;
    ChannelListener(const ChannelListener&) = delete;
    ChannelListener& operator=(const ChannelListener&) = delete;
    // The thread ends (a request in progress is dropped) before the channel goes.
    ~ChannelListener();

    // False when the channel cannot be made; a listener listens once.
    bool listen(const std::filesystem::path& channel, std::size_t requestSize, int idleMs, Handler handler);
    bool isListening() const { return m_server.isListening(); }

private:
    void serveWaitingConnections(const StopSignal& stop);

    ChannelServer m_server;
    std::size_t m_requestSize = 0;
    int m_idleMs = 0;
    Handler m_handler;
    std::unique_ptr<ReadyWatch> m_watch;
};

// A later copy's one request to the running copy.
struct Exchange
{
    enum class Result
    {
        Answered,     // answer holds the first byte of the reply
        NotListening, // nobody listens on the channel (yet)
        Failed        // no channel can be made, or the request or its answer went wrong
    };
    Result result = Result::Failed;
    char answer = 0;
};

// Connects to the channel, sends the request and waits up to timeoutMs for the first byte of the
// answer.
Exchange exchangeRequest(const std::filesystem::path& channel, std::string_view request, int timeoutMs);

// A later copy's connection to the channel, waiting up to timeoutMs for the running copy to be free
// to take it: what exchangeRequest sends its request on. The caller sends with sendWithoutWaiting,
// reads with receiveWithin and closes with closeConnection. result tells why there is none
// (kNoHandle).
struct Connection
{
    Exchange::Result result = Exchange::Result::Failed; // Answered once connected
    NativeHandle handle = kNoHandle;
};
Connection connectToChannel(const std::filesystem::path& channel, int timeoutMs);

} // namespace calc::platform
