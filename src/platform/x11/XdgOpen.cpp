/*
 * Runs an opener program on a file or link and turns its outcome into an OpenResult. openFile
 * looks at the path first: a problem is reported through done before it returns, otherwise run
 * starts a child process and one of its two signal handlers calls done. The children belong to
 * m_running, and the destructor silences and kills those left. openLink detaches its process, so
 * none of this applies to it.
 */
#include "platform/x11/XdgOpen.h"

#include <QProcess>

#include <filesystem>
#include <memory>
#include <utility>

#include <unistd.h>

namespace calc::platform {

XdgOpen::XdgOpen(QString program) : m_program(std::move(program))
{}

XdgOpen::~XdgOpen()
{
    // Disconnected before the kill, since waitForFinished can emit finished, which would call done
    // while this object is being destroyed. Each process gets at most a second to end.
    for (QProcess* process : m_running.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

void XdgOpen::openFile(const std::string& path, std::function<void(OpenResult)> done)
{
    const OpenResult found = checkReadable(path);
    if (found != OpenResult::Opened) {
        done(found);
        return;
    }
    run(path, std::move(done));
}

void XdgOpen::openLink(const std::string& link)
{
    QProcess::startDetached(m_program, {QString::fromStdString(link)});
}

void XdgOpen::run(const std::string& target, std::function<void(OpenResult)> done)
{
    auto* process = new QProcess(&m_running);
    // A terminal browser that the opener may fall back to must not read or write our terminal.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Both handlers need the one callback, so they share it. A process that fails to start emits
    // no finished, and a crash comes through finished, so done is called at most once.
    auto report = std::make_shared<std::function<void(OpenResult)>>(std::move(done));
    QObject::connect(process, &QProcess::finished, process, [process, report](int status, QProcess::ExitStatus how) {
        (*report)(how == QProcess::NormalExit ? resultOfExit(status) : OpenResult::Failed);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        // Without the opener no program is associated with anything.
        (*report)(OpenResult::NoAssociatedProgram);
        process->deleteLater();
    });
    process->start(m_program, {QString::fromStdString(target)});
}

XdgOpen::OpenResult XdgOpen::checkReadable(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    if (!fs::exists(file, error)) {
        const fs::path folder = file.parent_path();
        // With no folder /a, "/a/b.txt" gives PathNotFound; a bare "b.txt" has an empty parent and
        // gives FileNotFound.
        if (!folder.empty() && !fs::is_directory(folder, error))
            return OpenResult::PathNotFound;
        return OpenResult::FileNotFound;
    }
    if (::access(path.c_str(), R_OK) != 0)
        return OpenResult::AccessDenied;
    return OpenResult::Opened;
}

XdgOpen::OpenResult XdgOpen::resultOfExit(int status)
{
    switch (status) {
    case 0:
        return OpenResult::Opened;
    case 2:
        return OpenResult::FileNotFound;
    case 3:
        return OpenResult::NoAssociatedProgram;
    case 4:
        return OpenResult::ProgramFailed;
    default:
        return OpenResult::Failed;
    }
}

} // namespace calc::platform
