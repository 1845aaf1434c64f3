#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace calc {
namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "test_shell_single_instance";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QByteArray request(quint32 a, quint32 b, quint32 c)
{
    QByteArray bytes(12, '\0');
    qToLittleEndian(a, bytes.data());
    qToLittleEndian(b, bytes.data() + 4);
    qToLittleEndian(c, bytes.data() + 8);
    return bytes;
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(dir.isValid());
    }

    SingleInstance* make() { return new SingleInstance(key, dir.path(), &owner); }

    // Starts the probe program; its output is read when it ends.
    QProcess* probe(const char* mode)
    {
        auto* process = new QProcess(&owner);
        process->setProgram(QStringLiteral(SINGLE_INSTANCE_PROBE));
        process->setArguments({dir.path(), key, QString::fromLatin1(mode)});
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return process;
    }

    QTemporaryDir dir;
    QString key = QStringLiteral("calc-test");
    QObject owner;
};

TEST_F(SingleInstanceTest, OnlyOneCopyIsFirstUntilItEnds)
{
    SingleInstance* first = make();
    SingleInstance* second = make();
    ASSERT_TRUE(first->tryBecomePrimary());
    EXPECT_TRUE(first->isListening());
    EXPECT_FALSE(second->tryBecomePrimary());
    EXPECT_FALSE(second->isPrimary());
    EXPECT_TRUE(QFile::exists(first->lockFilePath()));

    delete first;
    EXPECT_FALSE(QFile::exists(dir.path() + "/calc-test.socket")) << "the socket goes with its copy";
    EXPECT_TRUE(second->tryBecomePrimary());
}

TEST_F(SingleInstanceTest, OnlyTheExactRestoreRequestIsTaken)
{
    SingleInstance* running = make();
    ASSERT_TRUE(running->tryBecomePrimary());
    int restores = 0;
    QObject::connect(running, &SingleInstance::restoreRequested, [&] { ++restores; });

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
        QLocalSocket client;
        client.connectToServer(running->serverName());
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(bytes);
        client.flush();
        EXPECT_TRUE(waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }))
            << "the running copy closes the connection: " << bytes.toHex().constData();
    }
    EXPECT_EQ(restores, 0);

    SingleInstance* starting = make();
    ASSERT_FALSE(starting->tryBecomePrimary());
    EXPECT_TRUE(starting->sendRestoreRequest(2000));
    EXPECT_TRUE(waitUntil([&] { return restores == 1; }));
}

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
    ASSERT_TRUE(crashed->waitForReadyRead(10000));
    ASSERT_EQ(crashed->readLine(), "primary\n");
    crashed->kill(); // SIGKILL: nothing is cleaned up
    ASSERT_TRUE(crashed->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(dir.path() + "/calc-test.lock"));
    ASSERT_TRUE(QFile::exists(dir.path() + "/calc-test.socket"));

    SingleInstance* next = make();
    ASSERT_TRUE(next->tryBecomePrimary());
    ASSERT_TRUE(next->isListening());
    int restores = 0;
    QObject::connect(next, &SingleInstance::restoreRequested, [&] { ++restores; });

    QProcess* third = probe("once");
    third->start();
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
    EXPECT_FALSE(allowed->handOverToRunningCopy(programDir, 500));
    EXPECT_FALSE(allowed->isPrimary()) << "it runs, but the first copy keeps the requests";

    writeIni("[Settings]\r\nNoCopyPrg=1\r\n");
    SingleInstance* refused = make();
    EXPECT_TRUE(refused->handOverToRunningCopy(programDir));
    EXPECT_TRUE(waitUntil([&] { return restores == 1; }));
}

} // namespace
} // namespace calc
