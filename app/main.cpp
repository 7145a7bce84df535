// Tintwell: a small colour picker.
//
// main() is the program's start-up: it finds the program folder and prepares the two files
// (app/startup), then opens the main window (ui/form7), which loads the settings, runs the
// colour editor (core/), the palettes (palette/) and the clip text (clip/), and saves everything
// when it closes (persist/). The end of the desktop session closes the window the same way
// (app/sessionend). `--pick` runs the screen picker alone instead (app/commandline). At the exit
// of a run the program may start itself once more as the clipboard keeper (keeper/).

#include "app/commandline.h"
#include "app/module1.h"
#include "app/sessionend.h"
#include "app/startup.h"
#include "keeper/keepermode.h"
#include "ui/form7.h"
#include "ui/programfont.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <optional>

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

} // namespace

int main(int argc, char *argv[])
{
    // Run again as the clipboard keeper at the exit of a run: no Qt, not even its command line.
    if (const std::optional<int> keeperStatus = tintwell::keeper::runKeeperModeIfAsked(argc, argv))
        return *keeperStatus;
    preferX11();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tintwell"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.04"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tintwell.Tintwell"));
    tintwell::ui::useProgramFont();

    const QString executableFolder =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    const QString userConfigFolder = QDir::toNativeSeparators(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));

    const tintwell::app::CommandLine commandLine = tintwell::app::readCommandLine();
    if (commandLine.exitCode)
        return *commandLine.exitCode;
    if (commandLine.pick)
        return tintwell::app::runPicker(executableFolder.toStdString(),
                                        userConfigFolder.toStdString());
    tintwell::app::Module1 module1 =
            tintwell::app::startUp(executableFolder.toStdString(), userConfigFolder.toStdString());

    tintwell::ui::Form7 form7({ module1.IniPath, module1.DatPath, module1.clip, module1.WasOnTop });
    const tintwell::app::SessionEnd sessionEnd(
            { [&form7] { form7.commitData(); }, [&form7] { form7.closeUnattended(); } });
    form7.show();
    const int status = QApplication::exec();
    // A close that left a file unsaved is no success, whoever chose it.
    return status != 0 ? status : form7.closedWithoutSaving() ? 1 : 0;
}
