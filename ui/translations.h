#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QCoreApplication;
class QTranslator;

namespace tintwell::ui {

/// Where the program's own translations are found: built into the executable, so an installed
/// copy, a portable one and one run from its build folder all find the same texts.
inline constexpr const char *kProgramTranslationsFolder = ":/i18n";

/// The program's texts for the first of the locale's languages that is English or has a
/// translation (see installProgramTranslations), or none. Needs no application: the command
/// line's texts are looked up in it before the application is made.
std::unique_ptr<QTranslator>
programTranslator(const QLocale &locale = QLocale(),
                  const QString &folder = QString::fromLatin1(kProgramTranslationsFolder));

/// Loads the program's texts (tintwell_<language>.qm) for the first of the desktop's languages
/// that is English or has a translation (LANGUAGE's list first, then LC_ALL, LC_MESSAGES and
/// LANG, as QLocale reads them). English is the language the program is written in: a desktop
/// that prefers it gets it, even with another language listed after it. Returns false, leaving
/// the English texts, when no language was found or its file cannot be read. The translator
/// belongs to the application.
bool installProgramTranslations(
        QCoreApplication &application, const QLocale &locale = QLocale(),
        const QString &folder = QString::fromLatin1(kProgramTranslationsFolder));

/// Loads Qt's own translation for the desktop's language (qtbase_<language>.qm from Qt's
/// translations folder), so the texts Qt's widgets bring themselves, such as the Cut, Copy and
/// Paste of a field's context menu, follow that language. The translator belongs to the
/// application and lives as long as it does. Call it right after the application is made, before
/// any window. Returns false when Qt has no translation for the language, which leaves Qt's
/// English texts.
bool installQtTranslations(QCoreApplication &application);

} // namespace tintwell::ui
