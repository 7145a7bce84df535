/*
 * Looks up the command line's texts by context and English source, then fills in their
 * placeholders. Every lookup goes through commandLineText and a translator held here, not one
 * installed in an application. Values go in after the translation, so a translated text may place
 * %1 and %2 in another order.
 */
#include "app/commandlinetexts.h"

#include "app/translatable.h"
#include "ui/translations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace tintwell::app {

namespace {

/// Loaded once, at the first text asked for; none for English.
const QTranslator *commandLineTranslator()
{
    // A null result is kept as well, so the search for a translation is not repeated.
    static const std::unique_ptr<QTranslator> translator = ui::programTranslator();
    return translator.get();
}

QString qtText(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

QString commandLineText(const char *context, const char *source)
{
    const QTranslator *translator = commandLineTranslator();
    // An empty QString stands for both no translator and no translation of this text.
    const QString text = translator ? translator->translate(context, source) : QString();
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

std::string translatedHelpText()
{
    return commandLineText(kArgumentsContext, helpText().c_str()).toStdString();
}

std::string translatedUsageErrorText(const Arguments &arguments)
{
    QString error = commandLineText(kArgumentsContext, arguments.errorMessage);
    // One value after the other would replace a "%2" inside the first value.
    switch (arguments.errorValues.size()) {
    case 0:
        break;
    case 1:
        error = error.arg(qtText(arguments.errorValues[0]));
        break;
    default:
        // Needs two values: of the parser's messages only "unknown format %1 (one of %2)" has
        // them.
        error = error.arg(qtText(arguments.errorValues[0]), qtText(arguments.errorValues[1]));
        break;
    }
    // Both values go in with one call, so a "%2" the user typed inside `error` stays as it is.
    return commandLineText(kArgumentsContext, usageErrorFrame())
            .arg(qtText(std::string(kProgramName)), error)
            .toStdString();
}

std::string translatedNoDisplayText(const std::string &reason)
{
    return commandLineText(
                   "DisplayConnection",
                   QT_TRANSLATE_NOOP("DisplayConnection", "%1: cannot open the display: %2\n"))
            .arg(qtText(std::string(kProgramName)), qtText(reason))
            .toStdString();
}

} // namespace tintwell::app
