#include "app/GuiMain.h"

#include <QApplication>
#include <QWidget>

namespace calc {

int runGui(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Calc_TR48"));
    window.show();
    return app.exec();
}

} // namespace calc
