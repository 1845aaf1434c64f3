#pragma once

// One running copy of the real program in the X session of the window tests: started, its
// windows found, ended by a signal or killed with the test.
#include "support/XTools.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace calc::test {

class Copy
{
public:
    // workingDir: the folder the copy starts in; the test's own when empty.
    Copy(const QString& exe, const QProcessEnvironment& env, const QString& workingDir = QString())
    {
        m_process.setProgram(exe);
        if (!workingDir.isEmpty())
            m_process.setWorkingDirectory(workingDir);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        // Kept: processId() is 0 again once the process ended, and a kill of 0 would signal the
        // whole process group.
        m_started = m_process.waitForStarted(kPatienceMs) && m_process.processId() > 0;
        m_pid = m_process.processId();
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kPatienceMs);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    bool started() const { return m_started; }
    QProcess& process() { return m_process; }
    qint64 pid() const { return m_pid; }

    // The files mapped into the copy (its libraries among them), as /proc lists them.
    QString maps() const
    {
        QFile f(QStringLiteral("/proc/%1/maps").arg(m_pid));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The first visible window of this copy whose name matches, or the empty text.
    QString visibleWindow(const QString& namePattern = QStringLiteral("^Calc_TR48$")) const
    {
        if (!m_started)
            return QString();
        return visibleWindowsOf(m_pid, namePattern).value(0);
    }
    // Every visible window of this copy: the calculator's and, while open, its menus and dialogs
    // (Qt's hidden leader window is never visible).
    int visibleWindowCount() const { return m_started ? int(visibleWindowsOf(m_pid, QString()).size()) : 0; }

    // The window, waited for; empty when it did not appear.
    QString waitForWindow(const QString& namePattern = QStringLiteral("^Calc_TR48$")) const
    {
        QString window;
        waitUntil([&] {
            window = visibleWindow(namePattern);
            return !window.isEmpty();
        });
        return window;
    }

    // The total of context switches of every thread of the copy: each wake-up adds one (a thread
    // that sleeps is never switched out against its will, so a busy machine adds none).
    long long contextSwitches() const
    {
        long long total = 0;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks.filePath(task + QStringLiteral("/status")));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.contains("ctxt_switches:"))
                    total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return total;
    }

    // Waits until the copy has not woken up for `quietMs` on end; false when that was not seen
    // within `ms`. Its start's own work and timers are over once it has gone quiet.
    bool waitUntilQuiet(int quietMs, int ms = kPatienceMs) const
    {
        const QDeadlineTimer deadline(ms);
        QElapsedTimer quiet;
        quiet.start();
        long long seen = contextSwitches();
        while (quiet.elapsed() < quietMs) {
            if (deadline.hasExpired() || !m_started)
                return false;
            QThread::msleep(50);
            const long long now = contextSwitches();
            if (now != seen) {
                seen = now;
                quiet.restart();
            }
        }
        return true;
    }

    // Ends the copy with a signal, as a logout or a kill does; true when it ended normally with 0.
    bool end(int signal)
    {
        if (!m_started || m_process.state() == QProcess::NotRunning)
            return false;
        ::kill(static_cast<pid_t>(m_pid), signal);
        return m_process.waitForFinished(kPatienceMs) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    bool m_started = false;
    qint64 m_pid = 0;
};

} // namespace calc::test
