#include "app/GuiMain.h"

#include "app/CalcProgram.h"
#include "app/MessageBoxes.h"
#include "app/QtTranslations.h"
#include "platform/Platform.h"
#include "platform/System.h"
#include "platform/TerminationSignals.h"
#include "platform/Waiting.h"
#include "shell/KeySound.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace calc {

namespace {

// A logout, a closed terminal, a kill or Ctrl+C ends the program as "Выход" does: the platform
// turns the request into a handle that a thread of its own waits on, which asks the event loop to
// quit, so that everything to be saved is saved on the user-interface thread.
bool g_endRequested = false;

// The program while its event loop runs. Qt ends the process on its own when the connection to the
// display breaks; the end then still saves as an ordinary end does (only files are written: the
// display is gone).
CalcProgram* g_running = nullptr;

void saveAtAnAbruptEnd()
{
    if (CalcProgram* program = std::exchange(g_running, nullptr)) {
        // No display to show a message box on: a failure to save is told on standard error.
        qputenv(QtMessageBoxes::kSuppressVariable, "1");
        program->end();
    }
}

// While the application connects to the display, the toolkit's messages are held back: when it
// cannot connect it ends the program with several lines and an abort, which a user who started
// the program without a desktop (a terminal over ssh) should see as one line and status 1.
std::vector<std::pair<QtMsgType, QString>>* g_heldMessages = nullptr;

void holdStartMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs("calc_tr48: нет экрана для окна (cannot open the display); без окна работает ключ --batch\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_heldMessages)
        g_heldMessages->emplace_back(type, text);
}

} // namespace

int runGui(int argc, char** argv)
{
    std::vector<std::pair<QtMsgType, QString>> held;
    g_heldMessages = &held;
    const QtMessageHandler previousHandler = qInstallMessageHandler(holdStartMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    g_heldMessages = nullptr;
    for (const auto& [type, text] : held)
        qt_message_output(type, QMessageLogContext(), text);
    QApplication::setApplicationName(QStringLiteral("Calc_TR48"));
    installQtTranslations();

    // The folder as the file system names it: a name that is not valid text must not become
    // another folder (or the working one) through a conversion.
    const std::filesystem::path programDir = platform::runningProgramFile().parent_path();
    if (programDir.empty()) {
        QtMessageBoxes().show("Не удалось определить папку программы: настройки и журнал не будут прочитаны и "
                              "сохранены.");
        return 1;
    }
    const ProgramFolders folders = findProgramFolders(programDir);

    // With "NoCopyPrg" on, a second copy hands over to the running one and ends: no window, no
    // settings read beyond that key, nothing written.
    SingleInstance single;
    if (single.handOverToRunningCopy(folders))
        return 0;

    const platform::NativeHandle endRequests = platform::watchTerminationRequests();
    std::unique_ptr<platform::ReadyWatch> endWatch;
    if (endRequests != platform::kNoHandle) {
        endWatch =
            std::make_unique<platform::ReadyWatch>(endRequests, [&app, endRequests](const platform::StopSignal&) {
                platform::drainTerminationRequests(endRequests);
                QMetaObject::invokeMethod(
                    &app,
                    [] {
                        // Before the event loop runs (a message box during the start) quit() would be lost.
                        g_endRequested = true;
                        QCoreApplication::exit(0);
                    },
                    Qt::QueuedConnection);
            });
    }

    QtMessageBoxes messages;
    const int status = runShowingErrors(messages, [&] {
        const std::unique_ptr<platform::Platform> desktop = platform::createPlatform();
        CalcProgram program(folders, messages, *desktop);
        QObject::connect(&program, &CalcProgram::exitRequested, &app, &QCoreApplication::quit);
        QObject::connect(&single, &SingleInstance::restoreRequested, &program, [&program] { program.restore(); });
        // The end of the user's session: the desktop asks the program first (Windows then ends the
        // process without the event loop returning), so everything is saved at the question. A
        // message box would hold up the session's end: a failure is told on standard error.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &program, [&program](QSessionManager&) {
            const bool quiet = qEnvironmentVariableIsSet(QtMessageBoxes::kSuppressVariable);
            qputenv(QtMessageBoxes::kSuppressVariable, "1");
            program.end();
            if (!quiet)
                qunsetenv(QtMessageBoxes::kSuppressVariable);
        });

        program.start();
        int loopStatus = 0;
        if (!g_endRequested) {
            static const bool registered = std::atexit(saveAtAnAbruptEnd) == 0;
            g_running = registered ? &program : nullptr;
            loopStatus = app.exec();
            g_running = nullptr;
        }

        // The settings (and the log with them) are saved once, while the window still exists.
        program.end();
        return loopStatus;
    });
    endWatch.reset();
    // Everything is saved; the audio library's exit work would wait for a server that never answers.
    if (KeySound::audioHeldAtEnd()) {
        std::fflush(nullptr);
        std::quick_exit(status);
    }
    return status;
}

} // namespace calc
