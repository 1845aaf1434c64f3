// The yardstick of the start-up benchmark: a Qt Widgets window that only shows itself, of the
// calculator's default size (or of WIDTHxHEIGHT given in BENCH_WINDOW_SIZE, for a window buffer
// as large as the calculator's at another size) and as frameless as the calculator, built with
// the same flags. It watches the system's requests to end the program as the calculator does, so
// that both pay for the same set-up and end the same way on SIGTERM.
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
    QSize size(266, 479);
    const QStringList given = qEnvironmentVariable("BENCH_WINDOW_SIZE").split(QLatin1Char('x'));
    if (given.size() == 2 && given[0].toInt() > 0 && given[1].toInt() > 0)
        size = QSize(given[0].toInt(), given[1].toInt());
    window.resize(size);
    window.show();
    return QApplication::exec();
}
