#include "ui/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tintwell::ui {

bool installQtTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    // QLocale() is the desktop's language, with LANGUAGE's list of preferences first; the load
    // takes the first of them that Qt has a translation for.
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tintwell::ui
