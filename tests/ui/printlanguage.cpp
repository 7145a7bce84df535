// Prints the language of the program's texts that start-up would choose from this process's
// environment ("de", "fr", ...), or "en" when it keeps the English texts.

#include "ui/translations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const auto translator = tintwell::ui::programTranslator();
    std::puts(translator ? qPrintable(translator->language()) : "en");
    return 0;
}
