#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tintwell::ui {

namespace {

bool isEnglish(const QString &language)
{
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en-"))
            || language.startsWith(QLatin1String("en_"));
}

} // namespace

std::unique_ptr<QTranslator> programTranslator(const QLocale &locale, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString &language : locale.uiLanguages()) {
        // The texts in the source are English; no file holds them.
        if (isEnglish(language))
            break;
        // "de-AT" finds tintwell_de_AT.qm, else tintwell_de.qm. A file that is not a
        // translation (cut short, another format) does not load, and the next language is
        // tried.
        const QString name = QStringLiteral("tintwell_") + QString(language).replace(u'-', u'_');
        if (translator->load(name, folder) && !translator->isEmpty())
            return translator;
    }
    return nullptr;
}

bool installProgramTranslations(QCoreApplication &application, const QLocale &locale,
                                const QString &folder)
{
    std::unique_ptr<QTranslator> translator = programTranslator(locale, folder);
    if (!translator)
        return false;
    translator->setParent(&application);
    return QCoreApplication::installTranslator(translator.release());
}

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
