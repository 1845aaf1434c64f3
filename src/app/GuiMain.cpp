#include "app/GuiMain.h"

#include "face/CalcWindow.h"
#include "face/geometry/FaceGeometry.h"

#include <QApplication>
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

    const bool signalsHandled = installTerminationHandlers();
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (signalsHandled) {
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [] {
            std::array<char, 16> drained{};
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[1], drained.data(), drained.size());
            QCoreApplication::quit();
        });
    }

    const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
    face::CalcWindow window(programDir);
    QObject::connect(&window, &face::CalcWindow::exitRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &face::CalcWindow::saveAtExit);

    window.LoadLogFile();
    window.ActionSizeExecute(2);
    const QRect screen = window.screenGeometry();
    const face::Point centre = face::centredPosition(screen.width(), screen.height(), window.width(), window.height());
    window.move(screen.x() + centre.x, screen.y() + centre.y);
    window.show();

    const int status = app.exec();
    signalNotifier.reset();
    return status;
}

} // namespace calc
