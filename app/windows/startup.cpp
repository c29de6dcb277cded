#include "startup.h"

#include "app/dialogs/dialogs.h"
#include "app/storage/deletion.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QString>
#include <QTranslator>

#include <csignal>

namespace talvo {

bool installSpanishTranslations()
{
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    qtbase = t;
    return true;
}

void reportFileSizeLimitAsError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void showKeptCopyNotices()
{
    setKeptCopyNotice([](const QString &words) {
        // Said once the change under way is over: the folder's lock is held
        // while the copy is kept, and no box may keep the other seats out.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [words] {
                dialogs().message(words, QStringLiteral("Información"), MessageButtons::Ok, MessageIcon::Information);
            },
            Qt::QueuedConnection);
    });
}

bool enterProgramFolder(const QString &folder)
{
    return QDir::setCurrent(folder);
}

} // namespace talvo
