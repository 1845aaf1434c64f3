#include "app/GuiMain.h"

#include "app/CalcProgram.h"
#include "app/MessageBoxes.h"
#include "app/QtTranslations.h"
#include "platform/Platform.h"
#include "platform/TerminationSignals.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <filesystem>
#include <memory>

namespace calc {

namespace {

// A logout, a kill or Ctrl+C in a terminal ends the program as "Выход" does: the platform turns
// the request into a readable handle, and the event loop quits, so that everything to be saved is
// saved on the user-interface thread.
bool g_endRequested = false;

} // namespace

int runGui(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Calc_TR48"));
    installQtTranslations();

    const std::filesystem::path programDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());

    // With "NoCopyPrg" on, a second copy hands over to the running one and ends: no window, no
    // settings read beyond that key, nothing written.
    SingleInstance single;
    if (single.handOverToRunningCopy(programDir))
        return 0;

    const platform::NativeHandle endRequests = platform::watchTerminationRequests();
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (endRequests != platform::kNoHandle) {
        signalNotifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(endRequests), QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [endRequests] {
            platform::drainTerminationRequests(endRequests);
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
