/*
 * Exercises the single-copy check through real lock files, Unix sockets and processes: who becomes
 * first, which requests it accepts, and what happens when a copy is frozen, killed or faced with
 * planted files. The fixture gives each test its own temporary folder, and the lock and socket are
 * found there by the key "calc-test". Copies are either objects in this process or runs of the
 * probe program, whose printed lines tell its role. A running copy in this process answers from
 * the event loop, so a test has to keep that loop turning while another copy asks.
 */
#include "shell/SingleInstance.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace calc {
namespace {

// Built at the first call and kept until the process ends. QCoreApplication holds on to argc by
// reference and to argv, so both are static and outlive it.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "test_shell_single_instance";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

using test::waitUntil;

// Packs three numbers into the 12 bytes of a request, each as four little-endian bytes whatever
// the host's order: 33333 is 0x8235 and becomes 35 82 00 00.
QByteArray request(quint32 a, quint32 b, quint32 c)
{
    QByteArray bytes(12, '\0');
    qToLittleEndian(a, bytes.data());
    qToLittleEndian(b, bytes.data() + 4);
    qToLittleEndian(c, bytes.data() + 8);
    return bytes;
}

// A client of the running copy's socket, as another program would be.
int connectTo(const QString& path)
{
    // Zeroed first, so the path copied below without its terminator still ends in a null; the path
    // has to be shorter than sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and closes it; -1 means no connection was made.
    return fd;
}

// The bytes the other side sent until it closed the connection, while the event loop runs.
bool readUntilClosed(int fd, QByteArray& answer, int ms = 5000)
{
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    // With O_NONBLOCK set, recv gives -1 while nothing has arrived, which counts as "not yet"; 0
    // is the other side's orderly close and ends the wait. The result is false if no close is seen
    // within ms.
    return waitUntil(
        [&] {
            char buffer[16];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                answer.append(buffer, static_cast<int>(n));
            return n == 0;
        },
        ms);
}

// The running copy answers from its event loop: a starting copy in the same process asks from
// another thread while this one runs the loop.
bool whileRunningTheLoop(const std::function<bool()>& ask)
{
    // A separate thread is forced, since a deferred call would run inside get() on this thread,
    // where the loop stands still and the request could not be answered.
    auto answer = std::async(std::launch::async, ask);
    waitUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    // If the 10 seconds ran out, this still blocks until ask returns, with the loop no longer
    // turning, so ask needs a time limit of its own.
    return answer.get();
}

// Copies and probe processes are children of owner, so a test that stops early at a failed ASSERT
// still has them destroyed.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object must exist before a test uses sockets, processes or the event
        // loop.
        application();
        ASSERT_TRUE(dir.isValid());
    }

    // Each call gives a further copy competing for the same lock. A test may delete one early, as
    // QObject then takes it off its parent's list.
    SingleInstance* make() { return new SingleInstance(key, dir.path(), &owner); }

    // Starts the probe program; its output is read when it ends.
    QProcess* probe(const char* mode)
    {
        auto* process = new QProcess(&owner);
        process->setProgram(QStringLiteral(SINGLE_INSTANCE_PROBE));
        process->setArguments({dir.path(), key, QString::fromLatin1(mode)});
        // Errors go to the test's own output, which leaves standard output to the probe's role
        // lines that the tests compare exactly.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return process;
    }

    QTemporaryDir dir;
    QString key = QStringLiteral("calc-test");
    // Declared last and so destroyed first: its copies and processes are gone before the temporary
    // folder is removed.
    QObject owner;
};

TEST_F(SingleInstanceTest, OnlyOneCopyIsFirstUntilItEnds)
{
    // Both copies live in one process, so the check has to tell apart two objects and not just two
    // processes.
    SingleInstance* first = make();
    SingleInstance* second = make();
    ASSERT_TRUE(first->tryBecomePrimary());
    EXPECT_TRUE(first->isListening());
    EXPECT_FALSE(second->tryBecomePrimary());
    EXPECT_FALSE(second->isPrimary());
    EXPECT_TRUE(QFile::exists(first->lockFilePath()));

    delete first;
    EXPECT_FALSE(QFile::exists(dir.path() + "/calc-test.socket")) << "the socket goes with its copy";
    // The same object that was refused before succeeds now: a failed attempt must leave it able to
    // try again.
    EXPECT_TRUE(second->tryBecomePrimary());
}

TEST_F(SingleInstanceTest, OnlyTheExactRestoreRequestIsTaken)
{
    SingleInstance* running = make();
    ASSERT_TRUE(running->tryBecomePrimary());
    int restores = 0;
    QObject::connect(running, &SingleInstance::restoreRequested, [&] { ++restores; });

    // The accepted request is 33333, 44444, 55555. The first three entries have one number wrong,
    // the text form has 18 bytes, and the next has its last byte changed from 0 to 1, so a check
    // of the first 11 bytes would let it through.
    const QByteArray others[] = {
        request(33333, 44444, 0),
        request(33333, 0, 55555),
        request(0, 44444, 55555),
        QByteArray("33333 44444 55555\n"),
        request(33333, 44444, 55555).mid(0, 11) + QByteArray("\x01", 1),
        QByteArray("\x00\x00\x82\x35\x00\x00\xAD\x9C\x00\x00\xD9\x03", 12), // big-endian
        QByteArray(), // a client that says nothing is dropped after a while
    };
    for (const QByteArray& bytes : others) {
        const int client = connectTo(running->serverName());
        ASSERT_GE(client, 0);
        // For the empty entry this sends nothing and returns 0, which equals its size, so the
        // silent client passes here and waits below to be dropped.
        ASSERT_EQ(::send(client, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0), bytes.size());
        QByteArray answer;
        EXPECT_TRUE(readUntilClosed(client, answer))
            << "the running copy closes the connection: " << bytes.toHex().constData();
        EXPECT_TRUE(answer.isEmpty()) << "only a request it took is answered";
        ::close(client);
    }
    EXPECT_EQ(restores, 0);

    SingleInstance* starting = make();
    ASSERT_FALSE(starting->tryBecomePrimary());
    EXPECT_TRUE(whileRunningTheLoop([&] { return starting->sendRestoreRequest(2000); }));
    // Waited for separately, because the answer may reach the starting copy before the signal has
    // been counted.
    EXPECT_TRUE(waitUntil([&] { return restores == 1; }));
}

TEST_F(SingleInstanceTest, ACopyThatDoesNotAnswerDoesNotKeepTheNextFromStarting)
{
    // A lock held and a socket that takes connections but never reads them: a frozen copy.
    const int lock = ::open(QFile::encodeName(dir.path() + "/calc-test.lock").constData(), O_RDWR | O_CREAT, 0600);
    // flock belongs to the open file, not to the process, so this lock also shuts out a copy in
    // the same process that opens the file itself.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(dir.path() + "/calc-test.socket");
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int frozen = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(frozen, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into the backlog without an accept, so a client connects
    // and then waits for an answer that never comes.
    ASSERT_EQ(::listen(frozen, 4), 0);

    const std::filesystem::path programDir = dir.path().toStdString() + "/program";
    std::filesystem::create_directories(programDir / "Sys");
    // With NoCopyPrg=1 a second copy tries to hand over, so the 300 ms limit below is really put
    // to use.
    std::ofstream(programDir / "Sys" / "sys.ini") << "[Settings]\r\nNoCopyPrg=1\r\n";
    SingleInstance* starting = make();
    EXPECT_FALSE(starting->handOverToRunningCopy(programDir, 300)) << "unanswered: this copy starts";
    // The frozen copy still holds the lock, so this one runs without being first.
    EXPECT_FALSE(starting->isPrimary());
    ::close(frozen);
    ::close(lock);
}

// Covers three folders: the private temporary one, one that others may write, and a link. A folder
// that fails the check must cost the program its single-copy check, not its start.
TEST_F(SingleInstanceTest, OnlyAPrivateFolderHoldsTheLock)
{
    EXPECT_TRUE(SingleInstance::isPrivateFolder(dir.path()));
    const QString open = dir.path() + "/open";
    // mkdir's mode is cut by the umask, so the chmod after it is what really opens the folder to
    // others.
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0777), 0);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(SingleInstance::isPrivateFolder(open)) << "others may write it";
    const QString link = dir.path() + "/link";
    // The link points to the folder that has just passed, so it can be refused only for being a
    // link.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_FALSE(SingleInstance::isPrivateFolder(link)) << "a link may be swapped";

    // Whatever lies in a folder that is not private, the copy starts (without the check).
    std::ofstream(QFile::encodeName(open + "/calc-test.lock").toStdString()) << "1\n";
    SingleInstance starting(key, open);
    // First without listening: the start goes ahead, but no later copy can reach this one.
    EXPECT_TRUE(starting.tryBecomePrimary());
    EXPECT_FALSE(starting.isListening());
}

// Another local user plants a lock where the fallback folder would be; the victim's copy must
// still start. The victim runs as another user id, so the test needs root.
TEST_F(SingleInstanceTest, ALockPlantedByAnotherUserDoesNotStopTheStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the starting copy as another user";
    constexpr uid_t victim = 65534;
    // A shared temporary folder, as /tmp is, without XDG_RUNTIME_DIR.
    const QString shared = dir.path() + "/shared";
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    // QTemporaryDir makes its folder for the owner alone; without this the victim could not pass
    // through it to the shared folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The planted names have to match what the probe chooses for this user when given "-", or they
    // would stand in nobody's way.
    const std::string victimKey = "Calc_TR48-" + std::to_string(victim);
    // The planter's copies of the lock: the old fixed name, naming a live process, and the
    // program's own folder name, made first and owned by the planter.
    std::ofstream(shared.toStdString() + "/" + victimKey + ".lock") << ::getpid() << "\ncalc_tr48\n\n";
    const std::string plantedFolder = shared.toStdString() + "/" + victimKey;
    ASSERT_EQ(::mkdir(plantedFolder.c_str(), 0755), 0);
    std::ofstream(plantedFolder + "/" + victimKey + ".lock") << ::getpid() << "\n";
    const int held = ::open((plantedFolder + "/" + victimKey + ".lock").c_str(), O_RDONLY);
    // A shared lock needs no more than read access, yet it makes an exclusive flock by anyone else
    // fail.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by exec or _exit, never by returning, or a second copy of the test run
    // would go on from here.
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (::setgid(victim) != 0 || ::setuid(victim) != 0)
            ::_exit(70);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", shared.toLocal8Bit().constData(), 1);
        ::execl(SINGLE_INSTANCE_PROBE, SINGLE_INSTANCE_PROBE, "-", "-", "exit", nullptr);
        ::_exit(71);
    }
    ::close(out[1]);
    std::string output;
    char buffer[256];
    // Read to the end before waitpid, so the child cannot stall on a full pipe. The end comes
    // because the parent has closed its own writing side.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(held);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(output, "primary\n");
}

// In "once" mode the first copy ends normally only after a restore request. Were both first,
// neither would get one, and the 15 second wait would fail before the probe's own 20 second limit.
TEST_F(SingleInstanceTest, TwoCopiesStartedTogetherNeverBothRunFirst)
{
    for (int round = 0; round < 10; ++round) {
        QProcess* a = probe("once");
        QProcess* b = probe("once");
        a->start();
        b->start();
        ASSERT_TRUE(a->waitForFinished(15000));
        ASSERT_TRUE(b->waitForFinished(15000));
        const QByteArray outA = a->readAllStandardOutput();
        const QByteArray outB = b->readAllStandardOutput();
        // With no first copy among the two, outB is taken as primary and the exact comparison
        // below fails.
        const QByteArray primary = outA.startsWith("primary") ? outA : outB;
        const QByteArray secondary = outA.startsWith("primary") ? outB : outA;
        EXPECT_EQ(primary, "primary\nrestored\n") << "round " << round;
        EXPECT_EQ(secondary, "secondary\nsent\n") << "round " << round;
        EXPECT_EQ(a->exitCode() + b->exitCode(), 0);
        delete a;
        delete b;
    }
}

TEST_F(SingleInstanceTest, ACopyKilledWithItsLockAndSocketLeftDoesNotBlockTheNext)
{
    QProcess* crashed = probe("hold");
    crashed->start();
    // The probe flushes "primary" after it has become first and then stays running, so the lock
    // and socket are in place once this line arrives.
    ASSERT_TRUE(crashed->waitForReadyRead(10000));
    ASSERT_EQ(crashed->readLine(), "primary\n");
    crashed->kill(); // SIGKILL: nothing is cleaned up
    ASSERT_TRUE(crashed->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(dir.path() + "/calc-test.lock"));
    ASSERT_TRUE(QFile::exists(dir.path() + "/calc-test.socket"));

    SingleInstance* next = make();
    // The files are still there, but the kernel dropped the dead process's lock. Listening as well
    // means the leftover socket file was replaced, since bind refuses an existing path.
    ASSERT_TRUE(next->tryBecomePrimary());
    ASSERT_TRUE(next->isListening());
    int restores = 0;
    QObject::connect(next, &SingleInstance::restoreRequested, [&] { ++restores; });

    QProcess* third = probe("once");
    third->start();
    // waitForFinished would not do here: the first copy lives in this process and must run its
    // loop to answer the probe.
    ASSERT_TRUE(waitUntil([&] { return third->state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(third->readAllStandardOutput(), "secondary\nsent\n");
    EXPECT_TRUE(waitUntil([&] { return restores == 1; }));
}

TEST_F(SingleInstanceTest, TheSettingsDecideWhetherASecondCopyHandsOver)
{
    const std::filesystem::path programDir = dir.path().toStdString() + "/program";
    std::filesystem::create_directories(programDir / "Sys");
    const auto writeIni = [&](const char* bytes) { std::ofstream(programDir / "Sys" / "sys.ini") << bytes; };

    SingleInstance* running = make();
    int restores = 0;
    QObject::connect(running, &SingleInstance::restoreRequested, [&] { ++restores; });
    EXPECT_FALSE(running->handOverToRunningCopy(programDir)) << "no file: the first copy starts";
    EXPECT_TRUE(running->isPrimary());

    writeIni("[Settings]\r\nNoCopyPrg=0\r\n");
    SingleInstance* allowed = make();
    // Called without the loop helper: with NoCopyPrg=0 the copy is to start anyway and needs no
    // answer from the first.
    EXPECT_FALSE(allowed->handOverToRunningCopy(programDir, 500));
    EXPECT_FALSE(allowed->isPrimary()) << "it runs, but the first copy keeps the requests";

    writeIni("[Settings]\r\nNoCopyPrg=1\r\n");
    SingleInstance* refused = make();
    // Now the answer decides the result, so the loop has to run while the copy asks; true means it
    // must not start.
    EXPECT_TRUE(whileRunningTheLoop([&] { return refused->handOverToRunningCopy(programDir); }));
    EXPECT_TRUE(waitUntil([&] { return restores == 1; }));
}

} // namespace
} // namespace calc
