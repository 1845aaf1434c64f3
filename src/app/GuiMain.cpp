#include "app/GuiMain.h"

#include "app/CalcProgram.h"
#include "app/MessageBoxes.h"
#include "platform/Platform.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace calc {

namespace {

// SIGTERM and SIGINT (a logout, a kill, Ctrl+C in a terminal) end the program as "Выход" does:
// the handler only writes a byte into a socket pair, and the event loop reads it and quits, so
// that everything to be saved is saved on the user-interface thread.
int g_signalPipe[2] = {-1, -1};
bool g_endRequested = false;

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    errno = saved;
}

bool installTerminationHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace

int runGui(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Calc_TR48"));

    const std::filesystem::path programDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());

    // With "NoCopyPrg" on, a second copy hands over to the running one and ends: no window, no
    // settings read beyond that key, nothing written.
    SingleInstance single;
    if (single.handOverToRunningCopy(programDir))
        return 0;

    const bool signalsHandled = installTerminationHandlers();
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (signalsHandled) {
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [] {
            std::array<char, 16> drained{};
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], drained.data(), drained.size());
            // Before the event loop runs (a message box during the start) quit() would be lost.
            g_endRequested = true;
            QCoreApplication::exit(0);
        });
    }

    QtMessageBoxes messages;
    const int status = runShowingErrors(messages, [&] {
        const std::unique_ptr<platform::Platform> desktop = platform::createPlatform();
        CalcProgram program(programDir, messages, *desktop);
        QObject::connect(&program, &CalcProgram::exitRequested, &app, &QCoreApplication::quit);
        QObject::connect(&single, &SingleInstance::restoreRequested, &program, [&program] { program.restore(); });

        program.start();
        int loopStatus = 0;
        if (!g_endRequested)
            loopStatus = app.exec();

        // The settings (and the log with them) are saved once, while the window still exists.
        program.end();
        return loopStatus;
    });
    signalNotifier.reset();
    return status;
}

} // namespace calc
