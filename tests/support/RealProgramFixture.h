#pragma once

// The real program in the X session of scripts/x-session.sh: a private copy of the program
// folder, the program started in it, its window found, and real pointer clicks on its keys
// (xdotool, XTest). The tests that use it need CALC_TR48_EXE defined as the built program.
#include "face/geometry/HitMap.h"
#include "support/ProgramFolderCopy.h"
#include "support/XTools.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>

namespace calc::test {

class RealProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString problem = windowSessionProblem(); !problem.isEmpty())
            FAIL() << problem.toStdString();

        // A private copy of the program folder, so the test's files are its own.
        ASSERT_NO_FATAL_FAILURE(m_folder.make(QStringLiteral(CALC_TR48_EXE)));
        m_programDir = m_folder.programDir();
        if (m_launchInSetUp) {
            ASSERT_NO_FATAL_FAILURE(launch());
        }
    }

    // Starts the program and finds its window, moved away from the screen's centre. Call it from
    // the test when the test puts files into the folder first (m_launchInSetUp false).
    void launch(const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = m_folder.environment();
        env.insert(extra);
        m_process.setProgram(m_folder.exe());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start();
        ASSERT_TRUE(m_process.waitForStarted(5000));
        const QString pid = QString::number(m_process.processId());

        // Wait for our own window (other tests may show calculators at the same time).
        for (int i = 0; i < 200 && m_window.isEmpty(); ++i) {
            m_window = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), pid, QStringLiteral("--name"), QStringLiteral("^Calc_TR48$")})
                           .section(QLatin1Char('\n'), 0, 0);
            if (m_window.isEmpty())
                QThread::msleep(50);
        }
        ASSERT_FALSE(m_window.isEmpty()) << "the calculator window did not appear";

        // Away from the screen's centre, where other tests' windows open, and on top.
        xdotool({QStringLiteral("windowmove"), m_window, QStringLiteral("980"), QStringLiteral("500")});
        for (int i = 0; i < 100 && geometry()[QStringLiteral("X")] != QStringLiteral("980"); ++i)
            QThread::msleep(20);
        xdotool({QStringLiteral("windowraise"), m_window});

        // The window manager puts the window in a frame of its own; the pointer reports either.
        const QString tree =
            runTool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), m_window});
        const qsizetype at = tree.indexOf(QStringLiteral("Parent window id: "));
        if (at >= 0) {
            bool ok = false;
            const qulonglong parent = tree.mid(at + 18).section(QLatin1Char(' '), 0, 0).toULongLong(&ok, 16);
            if (ok)
                m_frame = QString::number(parent);
        }
    }

    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    std::map<QString, QString> geometry() { return test::geometryOf(m_window); }
    QPoint origin()
    {
        auto g = geometry();
        return QPoint(g[QStringLiteral("X")].toInt(), g[QStringLiteral("Y")].toInt());
    }

    // Moves the real pointer to a window point and checks that our window is the one under it.
    void pointAt(QPoint windowPoint)
    {
        const QPoint p = origin() + windowPoint;
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        const QString where = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        const QString under = where.section(QStringLiteral("WINDOW="), 1).trimmed();
        ASSERT_TRUE(under == m_window || under == m_frame) << where.toStdString();
    }

    void clickKeys(const std::string& keys)
    {
        std::istringstream in(keys);
        std::string key;
        while (in >> key) {
            const auto p = face::gridPointOf(keyFromName(key).value(), 266, 479);
            ASSERT_TRUE(p.has_value()) << key;
            pointAt(QPoint(p->x, p->y));
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(60); // past the 20 ms repeat guard
        }
    }

    QByteArray endAndReadLog(int signal)
    {
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        EXPECT_TRUE(m_process.waitForFinished(10000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
        QFile log(m_programDir + QStringLiteral("/Sys/log.txt"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(no log file)");
    }

    bool m_launchInSetUp = true;
    ProgramFolderCopy m_folder;
    QString m_programDir;
    QProcess m_process;
    QString m_window;
    QString m_frame;
};

} // namespace calc::test
