// Tintwell: a small colour picker.
//
// main() is the program's start-up: it reads the command line (app/arguments), finds the
// program folder and prepares the two files (app/startup), then opens the main window
// (ui/form7), which loads the settings, runs the colour editor (core/), the palettes (palette/)
// and the clip text (clip/), and saves everything when it closes (persist/). The end of the
// desktop session closes the window the same way (app/sessionend). `--pick` runs the screen
// picker alone instead (app/commandline). At the exit of a run the program may start itself
// once more as the clipboard keeper (keeper/).

#include "app/arguments.h"
#include "app/commandline.h"
#include "app/commandlinetexts.h"
#include "app/displayconnection.h"
#include "app/module1.h"
#include "app/sessionend.h"
#include "app/standardstreams.h"
#include "app/startup.h"
#include "keeper/keepermode.h"
#include "ui/mainwindow/form7.h"
#include "ui/programfont.h"
#include "ui/translations.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Always on top, the saved place of the window, the screen snapshot and the clipboard that
/// outlives the program all need X11, which a Wayland session offers through XWayland; left to
/// itself, Qt would choose Wayland there. A platform the user chose (QT_QPA_PLATFORM or
/// -platform) still wins.
void preferX11()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
#endif
}

/// --help and --version: a text that did not all reach standard output is a failure.
int printOnStandardOutput(const std::string &text)
{
    using namespace tintwell::app;
    const int failure = writeAndClose(stdout, text);
    if (failure == 0)
        return kDone;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                 static_cast<int>(kProgramName.size()), kProgramName.data(),
                 std::strerror(failure));
    return kCannotWork;
}

/// A usage error: its status says what happened, whether or not standard error takes the text.
int printUsageError(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return tintwell::app::kUsageError;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace tintwell::app;
    // Before anything opens a file or a socket, which would take a closed stream's number.
    openClosedStandardStreams();
    // Run again as the clipboard keeper at the exit of a run: no Qt, not even its command line.
    if (const std::optional<int> keeperStatus = tintwell::keeper::runKeeperModeIfAsked(argc, argv))
        return *keeperStatus;

    const Arguments arguments =
            parseArguments(std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
    switch (arguments.action) {
    case Action::ShowHelp:
        return printOnStandardOutput(translatedHelpText());
    case Action::ShowVersion:
        return printOnStandardOutput(versionText());
    case Action::UsageError:
        return printUsageError(translatedUsageErrorText(arguments));
    case Action::OpenWindow:
    case Action::Pick:
        break;
    }

    preferX11();
    const std::unique_ptr<QApplication> application = connectToDisplay(argc, argv);
    // Our texts and those of Qt's own widgets (a field's Cut, Copy and Paste) in the desktop's
    // language.
    tintwell::ui::installProgramTranslations(*application);
    tintwell::ui::installQtTranslations(*application);
    QCoreApplication::setApplicationName(QString::fromUtf8(kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kProgramVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tintwell.Tintwell"));
    tintwell::ui::useProgramFont();

    const std::string executableFolder =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toStdString();
    const std::string userConfigFolder =
            QDir::toNativeSeparators(
                    QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                    .toStdString();

    if (arguments.action == Action::Pick)
        return runPicker(executableFolder, userConfigFolder, arguments.pick);
    Module1 module1 = startUp(executableFolder, userConfigFolder);

    tintwell::ui::Form7 form7({ module1.IniPath, module1.DatPath, module1.clip, module1.WasOnTop });
    const SessionEnd sessionEnd(
            { [&form7] { return form7.commitData(); }, [&form7] { form7.closeUnattended(); } });
    form7.show();
    const int status = QApplication::exec();
    // A close that left a file unsaved is no success, whoever chose it.
    return status != 0 ? status : form7.closedWithoutSaving() ? kCancelledOrNotSaved : kDone;
}
