// The yardstick of the start-up benchmark: a Qt Widgets window that only shows itself, of the
// calculator's default size and as frameless as the calculator, built with the same flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(266, 479);
    window.show();
    return QApplication::exec();
}
