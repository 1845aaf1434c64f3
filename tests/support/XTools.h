#pragma once

// Helpers of the window tests, which drive the real program in the X session of
// scripts/x-session.sh with the X command-line tools.
#include <QProcess>
#include <QString>
#include <QStringList>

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
