#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace calc::platform {

// Opens files and links with the freedesktop opener (xdg-open), which starts the program the
// desktop associates with the file's type. The opener runs beside the program and nothing waits
// for it; its exit status, when it comes, tells the outcome.
class XdgOpen
{
public:
    using OpenResult = Platform::OpenResult;

    explicit XdgOpen(QString program = QStringLiteral("xdg-open"));
    // Openers still running are ended; the programs they started go on.
    ~XdgOpen();
    XdgOpen(const XdgOpen&) = delete;
    XdgOpen& operator=(const XdgOpen&) = delete;

    // Looks at the file first (missing, in a missing folder, unreadable), then runs the opener.
    void openFile(const std::string& path, std::function<void(OpenResult)> done);
    // Starts the opener on its own; nothing is reported.
    void openLink(const std::string& link);
    // Runs the opener on a target without looking at it first.
    void run(const std::string& target, std::function<void(OpenResult)> done);

    // What the file system says of a file before the opener runs: Opened when it can be read.
    static OpenResult checkReadable(const std::string& path);
    // The opener's exit status: 0 opened, 2 no such file, 3 no program for the type.
    static OpenResult resultOfExit(int status);

private:
    QString m_program;
    // Parent of the running openers' processes.
    QObject m_running;
};

} // namespace calc::platform
