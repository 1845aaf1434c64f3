#pragma once

// One running copy of the real program in the X session of the window tests, and the helpers that
// read its window with the X command-line tools.
#include "shell/IniFile.h"
#include "support/XTools.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace calc::test {

inline bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// "IsViewable", "IsUnMapped" or "IsUnviewable".
// Puts keys into the section "Settings" of a program folder's sys.ini (call through
// ASSERT_NO_FATAL_FAILURE).
inline void putSettingsInto(const QString& iniPath, const std::vector<std::pair<std::string, std::string>>& values)
{
    IniFile file(iniPath.toStdString());
    for (const auto& [key, value] : values)
        ASSERT_TRUE(file.write("Settings", key, value));
}

// One running copy of the program.
class Copy
{
public:
    Copy(const QString& exe, const QProcessEnvironment& env)
    {
        m_process.setProgram(exe);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        // Kept: processId() is 0 again once the process ended, and a kill of 0 would signal the
        // whole process group.
        m_started = m_process.waitForStarted(5000) && m_process.processId() > 0;
        m_pid = m_process.processId();
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() const { return m_started; }
    QProcess& process() { return m_process; }
    QString pid() const { return QString::number(m_pid); }

    // The program's own visible window (Qt's hidden leader window has the same name).
    QString visibleWindow()
    {
        if (!m_started)
            return QString();
        // --all: by default xdotool takes a window that meets any one of the conditions.
        return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), pid(), QStringLiteral("--name"), QStringLiteral("^Calc_TR48$")})
            .section(QLatin1Char('\n'), 0, 0);
    }
    QString waitForWindow()
    {
        QString window;
        waitUntil([&] {
            window = visibleWindow();
            return !window.isEmpty();
        });
        return window;
    }

    // Ends the copy with a signal, as a logout or a kill does; true when it ended normally with 0.
    bool end(int signal)
    {
        if (!m_started)
            return false;
        ::kill(static_cast<pid_t>(m_pid), signal);
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    bool m_started = false;
    qint64 m_pid = 0;
};

} // namespace calc::test
