// Puts its first argument on the clipboard ("@file" puts the file's UTF-8 text; with no argument
// it leaves the clipboard to others), calls keepClipboardAfterExit() as the main window does at
// unload, prints what it did, and exits: the desktop tests then look at what is left on the
// clipboard. Like the program, it is started again as the keeper when one is needed.

#include "keeper/handoff.h"
#include "keeper/keepermode.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

const char *name(tintwell::keeper::ClipboardKeeping keeping)
{
    switch (keeping) {
    case tintwell::keeper::ClipboardKeeping::NothingToKeep:
        return "nothing-to-keep";
    case tintwell::keeper::ClipboardKeeping::ByManager:
        return "by-manager";
    case tintwell::keeper::ClipboardKeeping::ByKeeper:
        return "by-keeper";
    case tintwell::keeper::ClipboardKeeping::Lost:
        return "lost";
    }
    return "?";
}

} // namespace

int main(int argc, char *argv[])
{
    // The probe is its own keeper, as the program is.
    if (const std::optional<int> keeperStatus = tintwell::keeper::runKeeperModeIfAsked(argc, argv))
        return *keeperStatus;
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
    std::puts(name(tintwell::keeper::keepClipboardAfterExit()));
    std::fflush(stdout);
    return 0;
}
