// A copy of the program reduced to its single-copy check, for tests with real processes.
// Usage: single_instance_probe <folder> <key> <primary-mode>
//   Prints "primary" or "secondary" on its first line. A secondary sends the restore request,
//   prints "sent" or "unsent" and ends. A primary runs until it has received the restore
//   request ("restored", exit 0) when <primary-mode> is "once", or until it is killed ("hold").
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    calc::SingleInstance instance(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]));
    const bool once = qstrcmp(argv[3], "once") == 0;
    if (!instance.tryBecomePrimary()) {
        std::printf("secondary\n");
        std::printf(instance.sendRestoreRequest(5000) ? "sent\n" : "unsent\n");
        return 0;
    }
    std::printf("primary\n");
    std::fflush(stdout);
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
