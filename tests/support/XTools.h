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

// Why a window test cannot run here, or the empty text when it can.
inline QString windowTestSkipReason()
{
    if (qEnvironmentVariableIsEmpty("CALC_X_SESSION"))
        return QStringLiteral("needs the X session of scripts/x-session.sh");
    if (runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v xdotool")}).isEmpty())
        return QStringLiteral("xdotool is not installed");
    return QString();
}

} // namespace calc::test
