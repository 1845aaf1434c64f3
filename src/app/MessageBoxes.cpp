/*
 * Shows a message in a modal box, or on standard error when the suppressing variable is set, and
 * turns an escaped exception into one such message and status 1.
 */
#include "app/MessageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

#include <exception>
#include <iostream>

namespace calc {

namespace {

void showBox(QMessageBox::Icon icon, const std::string& caption, const std::string& text)
{
    // Read anew for each message, so setting or clearing the variable during the run affects the
    // next one. The caption is not printed.
    if (qEnvironmentVariableIsSet(QtMessageBoxes::kSuppressVariable)) {
        std::cerr << "calc_tr48: " << text << '\n' << std::flush;
        return;
    }
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

} // namespace

void QtMessageBoxes::show(const std::string& text)
{
    showBox(QMessageBox::Warning, "Calc_TR48", text);
}

void QtMessageBoxes::showError(const std::string& caption, const std::string& text)
{
    showBox(QMessageBox::Critical, caption, text);
}

int runShowingErrors(MessageBoxes& messages, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const std::exception& error) {
        // Reached after the run's own objects are destroyed by unwinding; messages belongs to the
        // caller and outlives them.
        messages.show(error.what());
    } catch (...) {
        messages.show("Непредвиденная ошибка");
    }
    return 1;
}

} // namespace calc
