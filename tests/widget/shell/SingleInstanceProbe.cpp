// A copy of the program reduced to its single-copy check, for tests with real processes.
// Usage: single_instance_probe <folder> <key> <primary-mode>
//   Prints "primary" or "secondary" on its first line. A secondary sends the restore request,
//   prints "sent" or "unsent" and ends. A primary runs until it has received the restore
//   request ("restored", exit 0) when <primary-mode> is "once", until it is killed ("hold"), or
//   ends at once ("exit"). A folder or key of "-" stands for the program's own.
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const auto given = [](const char* arg, const QString& own) {
        return qstrcmp(arg, "-") == 0 ? own : QString::fromLocal8Bit(arg);
    };
    calc::SingleInstance instance(given(argv[2], calc::SingleInstance::defaultKey()),
                                  given(argv[1], calc::SingleInstance::defaultFolder()));
    const bool once = qstrcmp(argv[3], "once") == 0;
    if (!instance.tryBecomePrimary()) {
        std::printf("secondary\n");
        std::printf(instance.sendRestoreRequest(5000) ? "sent\n" : "unsent\n");
        return 0;
    }
    std::printf("primary\n");
    std::fflush(stdout);
    if (qstrcmp(argv[3], "exit") == 0)
        return 0;
    QObject::connect(&instance, &calc::SingleInstance::restoreRequested, &app, [&] {
        std::printf("restored\n");
        std::fflush(stdout);
        if (once)
            app.quit();
    });
    // A forgotten probe ends by itself.
    QTimer::singleShot(20000, &app, [&] { app.exit(3); });
    return app.exec();
}
