#pragma once

// Helpers of the window tests, which drive the real program in the X session of
// scripts/x-session.sh with the X command-line tools.
#include <QProcess>
#include <QString>
#include <QStringList>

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
