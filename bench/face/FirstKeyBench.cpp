// The first key press of a fresh process at one face size: the time from the press on the face to
// the end of the window's repaint that shows the key pressed, after the window has been shown
// and idle for a moment (as a user's first click meets it). Prints the milliseconds.
//   bench_first_key SIZE
// scripts/bench-first-key.sh runs it several times per size in a private Xvfb and prints medians.
#include "face/CalcWindow.h"
#include "face/geometry/HitMap.h"
#include "log/LogViewModel.h"
#include "log/MemoLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

using calc::face::CalcWindow;

// Counts the window's paints.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void waitFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double firstPressMs(int size)
{
    calc::MemoLog memo;
    calc::LogViewModel logView(memo);
    CalcWindow window(logView);
    QObject::connect(&window, &CalcWindow::facePressed, &window, [&window] { window.showPressedKey(); });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.layOut(size, screen, false);
    window.move(0, 0);
    window.show();
    waitFor(400); // mapped, painted, and idle for a moment

    PaintCounter counter;
    window.installEventFilter(&counter);
    const auto grid = calc::face::gridPointOf(calc::Key::Digit5, window.layout().width, window.layout().height);
    const QPoint at(grid->x, grid->y);
    QElapsedTimer t;
    t.start();
    QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    while (counter.paints == 0 && t.elapsed() < 2000)
        QCoreApplication::processEvents();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    window.removeEventFilter(&counter);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int size = argc > 1 ? std::atoi(argv[1]) : 0;
    if (size < calc::face::kSmallestSize || size > calc::face::kLargestSize) {
        std::fprintf(stderr, "usage: bench_first_key SIZE (1..4)\n");
        return 2;
    }
    std::printf("%.2f\n", firstPressMs(size));
    return 0;
}
