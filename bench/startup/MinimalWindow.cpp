// The yardstick of the start-up benchmark: a Qt Widgets window that only shows itself, of the
// calculator's default size and as frameless as the calculator, built with the same flags. It
// watches the system's requests to end the program as the calculator does, so that both pay for
// the same set-up and end the same way on SIGTERM.
#include "platform/TerminationSignals.h"
#include "platform/Waiting.h"

#include <QApplication>
#include <QWidget>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const calc::platform::NativeHandle endRequests = calc::platform::watchTerminationRequests();
    std::unique_ptr<calc::platform::ReadyWatch> endWatch;
    if (endRequests != calc::platform::kNoHandle) {
        endWatch = std::make_unique<calc::platform::ReadyWatch>(endRequests, [&app, endRequests](const auto&) {
            calc::platform::drainTerminationRequests(endRequests);
            QMetaObject::invokeMethod(
                &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
    }
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(266, 479);
    window.show();
    return QApplication::exec();
}
