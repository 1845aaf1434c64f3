#include "platform/InstanceChannel.h"
#include "platform/TerminationSignals.h"
#include "platform/Waiting.h"
#include "support/TempProgramDir.h"
#include "support/TestSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calc::platform {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The listening handle and the termination handle are events.
bool readableWithin(NativeHandle handle, int ms)
{
    return ::WaitForSingleObject(reinterpret_cast<HANDLE>(handle), static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
}

// Something a test makes ready and takes back, as the system's own handles are: an event.
struct TestHandle
{
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~TestHandle() { ::CloseHandle(event); }
    NativeHandle handle() const { return reinterpret_cast<NativeHandle>(event); }
    void makeReady() { ::SetEvent(event); }
    void drain() { ::ResetEvent(event); }
};
#else
bool readableWithin(NativeHandle handle, int ms)
{
    pollfd wait{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&wait, 1, ms) == 1;
}

// Something a test makes ready and takes back, as the system's own handles are: a pipe.
struct TestHandle
{
    TestHandle() { [[maybe_unused]] const int made = ::pipe2(ends, O_NONBLOCK | O_CLOEXEC); }
    ~TestHandle()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    NativeHandle handle() const { return ends[0]; }
    void makeReady() { [[maybe_unused]] const ssize_t n = ::write(ends[1], "x", 1); }
    void drain()
    {
        char buffer[16];
        while (::read(ends[0], buffer, sizeof buffer) > 0) {
        }
    }
    int ends[2] = {-1, -1};
};
#endif

class InstanceChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::kWindows)
            fs::permissions(temp.dir, fs::perms::owner_all, fs::perm_options::replace);
    }

    test::TempProgramDir temp;
    fs::path lockFile = temp.dir / "copy.lock";
    fs::path channel = temp.dir / "copy.socket";
};

TEST_F(InstanceChannelTest, OneHolderAtATimeAndTheLockEndsWithItsHolder)
{
    {
        InstanceLock first;
        ASSERT_EQ(first.tryLock(lockFile), InstanceLock::Result::Taken);
        EXPECT_TRUE(first.held());
        InstanceLock second;
        EXPECT_EQ(second.tryLock(lockFile), InstanceLock::Result::Held);
        EXPECT_FALSE(second.held());
    }
    InstanceLock later;
    EXPECT_EQ(later.tryLock(lockFile), InstanceLock::Result::Taken);
    EXPECT_TRUE(fs::exists(lockFile)); // the file stays for the next copies

    InstanceLock nowhere;
    EXPECT_EQ(nowhere.tryLock(temp.dir / "missing" / "copy.lock"), InstanceLock::Result::Unavailable);
    // A link where the lock file goes is never followed.
    if (!test::kWindows) {
        fs::create_symlink(temp.dir / "elsewhere", temp.dir / "linked.lock");
        EXPECT_EQ(nowhere.tryLock(temp.dir / "linked.lock"), InstanceLock::Result::Unavailable);
        EXPECT_FALSE(fs::exists(temp.dir / "elsewhere"));
    }
    // Nor is a folder there taken for the lock.
    fs::create_directory(temp.dir / "folder.lock");
    EXPECT_EQ(nowhere.tryLock(temp.dir / "folder.lock"), InstanceLock::Result::Unavailable);
}

TEST_F(InstanceChannelTest, RequestReachesTheServerAndItsAnswerComesBack)
{
    EXPECT_EQ(exchangeRequest(channel, "hello", 100).result, Exchange::Result::NotListening);

    // A channel file left by a copy that died is replaced (where channels are files at all).
    if (!test::kWindows)
        test::TempProgramDir::writeBytes(channel, "stale");
    {
        ChannelServer server;
        ASSERT_TRUE(server.listen(channel));
        ASSERT_NE(server.handle(), kNoHandle);
        EXPECT_EQ(server.accept(), kNoHandle); // nobody waits: no blocking
        if (!test::kWindows) {
            EXPECT_EQ(fs::status(channel).permissions() & (fs::perms::group_all | fs::perms::others_all),
                      fs::perms::none);
        }

        auto client = std::async(std::launch::async, [this] { return exchangeRequest(channel, "hello", 5000); });
        ASSERT_TRUE(readableWithin(server.handle(), 5000));
        const NativeHandle connection = server.accept();
        ASSERT_NE(connection, kNoHandle);
        StopSignal stop;
        std::array<char, 5> buffer{};
        const Received request = receiveWithin(connection, buffer.data(), buffer.size(), stop, 5000);
        EXPECT_EQ(request.kind, Received::Kind::Complete);
        EXPECT_EQ(std::string(buffer.data(), request.size), "hello");
        char more = 0;
        EXPECT_EQ(receiveWithin(connection, &more, 1, stop, 50).kind, Received::Kind::TimedOut); // nothing more sent
        sendWithoutWaiting(connection, "\x07");
        const Exchange exchange = client.get();
        EXPECT_EQ(exchange.result, Exchange::Result::Answered);
        EXPECT_EQ(exchange.answer, '\x07');
        EXPECT_EQ(receiveWithin(connection, &more, 1, stop, 5000).kind, Received::Kind::Closed);
        closeConnection(connection);

        // A server that never answers: the client gives up at its time limit.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(exchangeRequest(channel, "hello", 200).result, Exchange::Result::Failed);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    }
    EXPECT_FALSE(fs::exists(channel)); // the channel goes with its server
    EXPECT_EQ(exchangeRequest(channel, "hello", 100).result, Exchange::Result::NotListening);
    if (!test::kWindows) { // a socket's path has a length limit; a pipe's name is a hash of the path
        EXPECT_EQ(exchangeRequest(temp.dir / std::string(200, 'x'), "hello", 100).result, Exchange::Result::Failed);
    }
}

// The listener of the running copy, with later copies as threads of this process.
TEST_F(InstanceChannelTest, ListenerAnswersOnlyCompleteRequests)
{
    const std::string restore = "restore:1234"; // the request's size is the listener's to know
    std::mutex mutex;
    std::vector<std::string> heard;
    ChannelListener listener;
    ASSERT_TRUE(listener.listen(channel, restore.size(), 100, [&](std::string_view request) -> std::optional<char> {
        const std::lock_guard<std::mutex> lock(mutex);
        heard.emplace_back(request);
        return request == restore ? std::optional<char>('\x01') : std::nullopt;
    }));
    EXPECT_TRUE(listener.isListening());

    Exchange taken = exchangeRequest(channel, restore, 10000);
    EXPECT_EQ(taken.result, Exchange::Result::Answered);
    EXPECT_EQ(taken.answer, '\x01');

    // Whatever else comes is closed without an answer: another request of the right size at once,
    // a short one and one that says nothing once the idle time is over. Each client would wait a
    // minute for an answer that never comes; it hears of the close instead.
    for (const std::string& other : {std::string("restore:9999"), std::string("rest"), std::string()}) {
        auto client = std::async(std::launch::async, [&] { return exchangeRequest(channel, other, 60000); });
        ASSERT_EQ(client.wait_for(std::chrono::seconds(30)), std::future_status::ready)
            << "the connection was never closed: \"" << other << '"';
        EXPECT_EQ(client.get().result, Exchange::Result::Failed) << other;
    }
    // Only the request's size is read: what a client sends after it does not count.
    taken = exchangeRequest(channel, restore + "and more", 10000);
    EXPECT_EQ(taken.result, Exchange::Result::Answered);

    const std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(heard, (std::vector<std::string>{restore, "restore:9999", restore}))
        << "the handler hears complete requests only";
}

TEST_F(InstanceChannelTest, ListenerStopsAtOnceWhileAClientSaysNothing)
{
    std::atomic<int> requests{0};
    auto listener = std::make_unique<ChannelListener>();
    // An idle time of an hour: only the stop can end the wait for the rest of the request.
    ASSERT_TRUE(listener->listen(channel, 12, 3600 * 1000, [&](std::string_view) -> std::optional<char> {
        ++requests;
        return '\x01';
    }));
    EXPECT_EQ(exchangeRequest(channel, "twelve bytes", 10000).result, Exchange::Result::Answered);
    // Connected before the stop, whether or not the listener has taken the connection yet.
    const Connection silent = connectToChannel(channel, 10000);
    ASSERT_NE(silent.handle, kNoHandle);
    sendWithoutWaiting(silent.handle, "four");
    auto ended = std::async(std::launch::async, [&] { listener.reset(); });
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the listener did not stop";
    // The client hears of the close: no answer ever comes.
    char answer = 0;
    const StopSignal never;
    const Received heard = receiveWithin(silent.handle, &answer, 1, never, 30000);
    closeConnection(silent.handle);
    EXPECT_TRUE(heard.kind == Received::Kind::Closed || heard.kind == Received::Kind::Failed)
        << static_cast<int>(heard.kind);
    EXPECT_EQ(heard.size, 0U);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(exchangeRequest(channel, "twelve bytes", 100).result, Exchange::Result::NotListening);
}

TEST(Waiting, AStopEndsTheWaitsOfEveryThreadAndWinsOverAReadyHandle)
{
    TestHandle handle;
    StopSignal stop;
    auto waiting = std::async(std::launch::async, [&] { return waitUntilReady(handle.handle(), stop); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "nothing is ready";
    stop.request();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the stop did not end it";
    EXPECT_EQ(waiting.get(), WaitResult::Stopped);
    EXPECT_EQ(waitUntilReady(handle.handle(), stop), WaitResult::Stopped) << "a later wait ends too";

    StopSignal notAsked;
    EXPECT_EQ(waitUntilReady(handle.handle(), notAsked, 20), WaitResult::TimedOut);
    handle.makeReady();
    EXPECT_EQ(waitUntilReady(handle.handle(), notAsked), WaitResult::Ready);
    EXPECT_EQ(waitUntilReady(handle.handle(), stop), WaitResult::Stopped);
    EXPECT_EQ(waitUntilReady(kNoHandle, notAsked, 0), WaitResult::Failed);
}

TEST(Waiting, AWatchCallsBackOnItsThreadEachTimeUntilItIsDestroyed)
{
    TestHandle handle;
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool blockNext = false;
    bool blocking = false;
    const auto waitFor = [&](auto condition) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    };
    TestHandle never;
    auto watch = std::make_unique<ReadyWatch>(handle.handle(), [&](const StopSignal& stop) {
        handle.drain();
        bool block = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            block = blocking = blockNext;
        }
        changed.notify_all();
        // A wait of the call's own, on something that never comes: the watch's stop ends it.
        if (block) {
            EXPECT_EQ(waitUntilReady(never.handle(), stop), WaitResult::Stopped);
        }
    });
    for (int round = 1; round <= 3; ++round) {
        handle.makeReady();
        EXPECT_TRUE(waitFor([&] { return calls == round; })) << round;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        blockNext = true;
    }
    handle.makeReady();
    ASSERT_TRUE(waitFor([&] { return blocking; }));
    auto destroyed = std::async(std::launch::async, [&] { watch.reset(); });
    ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the call in progress kept the watch";
    EXPECT_EQ(calls, 4) << "one call per time the handle was made ready";
}

TEST_F(InstanceChannelTest, PrivateFolderIsARealFolderOfThisUserAlone)
{
    EXPECT_TRUE(isPrivateFolder(temp.dir));
    EXPECT_FALSE(isPrivateFolder(temp.dir / "missing"));
    EXPECT_FALSE(isPrivateFolder({}));
    test::TempProgramDir::writeBytes(temp.dir / "file", "x");
    EXPECT_FALSE(isPrivateFolder(temp.dir / "file"));
    EXPECT_FALSE(userId().empty());
    EXPECT_EQ(userId(), userId());
    if (test::kWindows) {
        EXPECT_EQ(userId().rfind("S-1-", 0), 0u) << userId(); // the user's security identifier
        return;
    }
    // Mode bits and links: POSIX only (Windows folders take the rights of the profile they lie in).
    EXPECT_EQ(userId().find_first_not_of("0123456789"), std::string::npos);
    fs::create_symlink(temp.dir, temp.dir.string() + "-link");
    EXPECT_FALSE(isPrivateFolder(temp.dir.string() + "-link"));
    fs::remove(temp.dir.string() + "-link");
    fs::permissions(temp.dir, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    EXPECT_FALSE(isPrivateFolder(temp.dir));
}

TEST(TerminationSignals, EachRequestMakesTheHandleReadableUntilDrained)
{
    const NativeHandle handle = watchTerminationRequests();
    ASSERT_NE(handle, kNoHandle);
    EXPECT_EQ(watchTerminationRequests(), handle);
    EXPECT_FALSE(readableWithin(handle, 0));
#ifdef _WIN32
    // Ctrl+C and Ctrl+Break as the console sends them to every process attached to it.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED && !::AllocConsole())
        GTEST_SKIP() << "Windows: no console to send control events through";
    for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
        if (!::GenerateConsoleCtrlEvent(event, 0))
            GTEST_SKIP() << "this console does not deliver control events (Wine without a terminal console), error "
                         << ::GetLastError();
        EXPECT_TRUE(readableWithin(handle, 2000)) << event;
        drainTerminationRequests(handle);
        EXPECT_FALSE(readableWithin(handle, 0)) << event;
    }
#else
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(signal), 0); // caught: the test goes on
        EXPECT_TRUE(readableWithin(handle, 1000)) << signal;
        drainTerminationRequests(handle);
        EXPECT_FALSE(readableWithin(handle, 0)) << signal;
    }
#endif
}

} // namespace
} // namespace calc::platform
