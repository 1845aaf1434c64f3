#include "app/MessageBoxes.h"

#include <QMessageBox>
#include <QString>

#include <exception>
#include <iostream>

namespace calc {

void QtMessageBoxes::show(const std::string& text)
{
    if (qEnvironmentVariableIsSet(kSuppressVariable)) {
        std::cerr << "calc_tr48: " << text << '\n' << std::flush;
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Calc_TR48"), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

int runShowingErrors(MessageBoxes& messages, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const std::exception& error) {
        messages.show(error.what());
    } catch (...) {
        messages.show("Непредвиденная ошибка");
    }
    return 1;
}

} // namespace calc
