#include "platform/InstanceChannel.h"
#include "platform/TerminationSignals.h"
#include "support/TempProgramDir.h"
#include "support/TestSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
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

// A connection is a pipe, which nothing signals: it has data when the pipe says so.
bool dataWithin(NativeHandle connection, int ms)
{
    for (int waited = 0;; waited += 10) {
        DWORD available = 0;
        if (!::PeekNamedPipe(reinterpret_cast<HANDLE>(connection), nullptr, 0, nullptr, &available, nullptr) ||
            available > 0)
            return true;
        if (waited >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
#else
bool readableWithin(NativeHandle handle, int ms)
{
    pollfd wait{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&wait, 1, ms) == 1;
}

bool dataWithin(NativeHandle connection, int ms)
{
    return readableWithin(connection, ms);
}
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
        std::string got;
        std::array<char, 16> buffer{};
        while (got.size() < 5) {
            ASSERT_TRUE(dataWithin(connection, 5000));
            const Received r = receiveSome(connection, buffer.data(), buffer.size());
            ASSERT_EQ(r.kind, Received::Kind::Data);
            got.append(buffer.data(), r.size);
        }
        EXPECT_EQ(got, "hello");
        EXPECT_EQ(receiveSome(connection, buffer.data(), buffer.size()).kind, Received::Kind::Nothing);
        sendWithoutWaiting(connection, "\x07");
        const Exchange exchange = client.get();
        EXPECT_EQ(exchange.result, Exchange::Result::Answered);
        EXPECT_EQ(exchange.answer, '\x07');
        EXPECT_EQ(receiveSome(connection, buffer.data(), buffer.size()).kind, Received::Kind::Closed);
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
