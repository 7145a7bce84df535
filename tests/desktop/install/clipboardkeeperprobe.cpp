// Puts its first argument on the clipboard ("@file" puts the file's UTF-8 text; with no argument
// it leaves the clipboard to others), calls keepClipboardAfterExit() as the main window does at
// unload, prints what it did, and exits: the desktop tests then look at what is left on the
// clipboard.

#include "ui/clipboardkeeper.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

const char *name(tintwell::ui::ClipboardKeeping keeping)
{
    switch (keeping) {
    case tintwell::ui::ClipboardKeeping::NothingToKeep:
        return "nothing-to-keep";
    case tintwell::ui::ClipboardKeeping::ByManager:
        return "by-manager";
    case tintwell::ui::ClipboardKeeping::ByKeeper:
        return "by-keeper";
    case tintwell::ui::ClipboardKeeping::Lost:
        return "lost";
    }
    return "?";
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        QString text = arguments.at(1);
        if (text.startsWith(QLatin1Char('@'))) {
            QFile file(text.mid(1));
            if (!file.open(QIODevice::ReadOnly))
                return 2;
            text = QString::fromUtf8(file.readAll());
        }
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(text, QClipboard::Clipboard);
        QElapsedTimer waited;
        waited.start();
        while (!clipboard->ownsClipboard() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::puts(name(tintwell::ui::keepClipboardAfterExit()));
    std::fflush(stdout);
    return 0;
}
