/*
 * Holds back Qt's messages while the QApplication constructor connects to the display. holdMessage
 * gathers them in g_held; a fatal one ends the program there, with a reason that
 * reasonForNoDisplay finds among them. Otherwise connectToDisplay restores the earlier handler and
 * replays them in order. The state is global because a Qt message handler is a plain function, and
 * it has no lock.
 */
#include "app/displayconnection.h"

#include "app/arguments.h"
#include "app/commandlinetexts.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tintwell::app {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;

/// Why no display: what the platform plugin said of its connection ("could not connect to
/// display :7"), or what the environment lacks.
QString reasonForNoDisplay()
{
    for (const HeldMessage &message : g_held) {
        // A text that ends in "display" once trimmed names no display, so it is passed over and
        // the environment is checked instead; "could not connect to display :7" is used.
        if (message.category.startsWith("qt.qpa.") && message.category != "qt.qpa.plugin"
            && !message.text.trimmed().endsWith(QLatin1String("display")))
            return message.text.trimmed();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return commandLineText("DisplayConnection",
                               QT_TRANSLATE_NOOP("DisplayConnection",
                                                 "neither DISPLAY nor WAYLAND_DISPLAY is set"));
    return commandLineText("DisplayConnection",
                           QT_TRANSLATE_NOOP("DisplayConnection", "no window system answered"));
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        g_held.push_back({ type, QByteArray(context.category ? context.category : ""), text });
        return;
    }
    // Qt gives up on the display with a fatal message and would abort next.
    std::fputs(translatedNoDisplayText(reasonForNoDisplay().toStdString()).c_str(), stderr);
    std::fflush(stderr);
    // Runs no destructors or atexit handlers, as the QApplication is still being constructed, and
    // need not flush streams, hence the fflush before it.
    std::_Exit(kCannotWork);
}

} // namespace

std::unique_ptr<QApplication> connectToDisplay(int &argc, char **argv)
{
    g_previous = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    // Restored before the replay, or a null g_previous aside, later messages would still land in
    // g_held.
    qInstallMessageHandler(g_previous);
    for (const HeldMessage &message : std::exchange(g_held, {})) {
        // File, line and function were not held, so the replayed context carries only the
        // category.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (g_previous)
            g_previous(message.type, context, message.text);
    }
    return application;
}

} // namespace tintwell::app
