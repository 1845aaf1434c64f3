#pragma once

// Helpers of the window tests, which drive the real program in the X session of
// scripts/x-session.sh with the X command-line tools.
#include "support/Wait.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstring>
#include <map>

namespace calc::test {

// Runs a tool to its end (10 s at most) and returns what it printed, trimmed.
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline QString xdotool(const QStringList& args)
{
    return runTool(QStringLiteral("xdotool"), args);
}

// How many workspaces the window manager has.
inline int workspaceCount()
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_NUMBER_OF_DESKTOPS")})
        .section(QLatin1Char('='), 1)
        .trimmed()
        .toInt();
}

// The tests that move between workspaces ask for four where there is only one. False when the
// window manager keeps one all the same.
inline bool haveSeveralWorkspaces()
{
    if (workspaceCount() >= 2)
        return true;
    xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("4")});
    return waitUntil([] { return workspaceCount() >= 2; });
}

inline QString xprop(const QString& window, const QString& property)
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property});
}

// The visible windows of a process whose name matches the pattern (every window for an empty
// pattern), one id a line.
inline QStringList visibleWindowsOf(qint64 pid, const QString& namePattern)
{
    // --all: by default xdotool takes a window that meets any one of the conditions.
    return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The map state xwininfo reports for a window ("IsViewable", "IsUnMapped", ...).
inline QString mapState(const QString& window)
{
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    return info.section(QStringLiteral("Map State: "), 1).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// X, Y, WIDTH, HEIGHT, SCREEN of a window as xdotool reports them.
inline std::map<QString, QString> geometryOf(const QString& window)
{
    std::map<QString, QString> g;
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString& line : out.split(QLatin1Char('\n')))
        g[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    return g;
}

// A window's client area on the screen, as xwininfo reports it (xdotool's position of a window in
// a window manager's frame is off by the frame).
inline QRect screenRectOf(const QString& window)
{
    const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto field = [&info](const char* name) {
        const qsizetype at = info.indexOf(QLatin1String(name));
        return at < 0 ? 0
                      : info.mid(at + qsizetype(std::strlen(name))).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:"));
}

// What keeps the window tests from running here, or the empty text when nothing does. The tests
// fail with it rather than skip: a run that could not reach a display must not pass.
inline QString windowSessionProblem()
{
    if (qEnvironmentVariableIsEmpty("CALC_X_SESSION"))
        return QStringLiteral("window tests run only inside scripts/x-session.sh (no X session here)");
    if (runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v xdotool")}).isEmpty())
        return QStringLiteral("xdotool is not installed");
    return QString();
}

} // namespace calc::test
