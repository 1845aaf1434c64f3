#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

// Q_INIT_RESOURCE must be used outside any namespace; the translation lives in a static library.
static void initTranslationResource()
{
    Q_INIT_RESOURCE(qt_translations);
}

namespace calc {

void installQtTranslations()
{
    // Owned by the application object: a later application (in tests) gets its own.
    static QPointer<QTranslator> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (installed || !app)
        return;
    initTranslationResource();
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral(":/translations/qtbase_ru.qm"))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

} // namespace calc
