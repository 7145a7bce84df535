#include "app/commandline.h"

#include "app/arguments.h"
#include "app/sessionend.h"
#include "app/standardstreams.h"
#include "app/startup.h"
#include "clip/cliptext.h"
#include "core/colortext.h"
#include "core/flag16.h"
#include "desktop/desktopcapabilities.h"
#include "keeper/handoff.h"
#include "persist/programfiles.h"
#include "ui/picker/form1.h"
#include "ui/qtclipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace tintwell::app {

namespace {

/// The texts of a run of --pick.
struct CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

void printError(const QString &what)
{
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgramName.size()), kProgramName.data(),
                 what.toLocal8Bit().constData());
}

/// Writes the colour's line and makes sure it left the program (see writeAndClose).
int printColour(const std::string &line)
{
    const int failure = writeAndClose(stdout, line);
    if (failure == 0)
        return kDone;
    printError(CommandLine::tr("cannot write the colour: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(failure))));
    return kCannotWork;
}

/// Puts the text on the clipboard and has it outlive the program, as "&Clip" does: on X11
/// through a clipboard manager or the keeper. Returns false, having said why, when it cannot.
bool copyToClipboard(const std::string &text)
{
    // Natively on Wayland no program serves the clipboard once it has ended, and GNOME keeps no
    // copy of its own; where the desktop has an XWayland, the keeper takes the text on its X11
    // clipboard, which the compositor offers to Wayland programs too.
    if (!desktop::desktopCapabilities().keeperServesClipboard
        && !qEnvironmentVariableIsEmpty("DISPLAY") && keeper::handTextToKeeper(text))
        return true;
    ui::QtClipboard clipboard;
    clip::copyText(clipboard, text);
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        printError(CommandLine::tr("cannot put the colour on the clipboard"));
        return false;
    }
    switch (keeper::keepClipboardAfterExit()) {
    case keeper::ClipboardKeeping::ByManager:
    case keeper::ClipboardKeeping::ByKeeper:
        return true;
    case keeper::ClipboardKeeping::Lost:
        printError(
                CommandLine::tr("cannot keep the colour on the clipboard after the program ends"));
        return false;
    case keeper::ClipboardKeeping::NothingToKeep:
        break;
    }
    // Native Wayland without XWayland: no keeper serves the text once the program has ended.
    if (!desktop::desktopCapabilities().keeperServesClipboard)
        printError(CommandLine::tr(
                "on Wayland the colour stays on the clipboard only if a clipboard manager "
                "takes it"));
    return true;
}

} // namespace

int runPicker(const std::string &executableFolder, const std::string &userConfigFolder,
              const PickOutput &output)
{
    // The files as they are: start-up's preparations (a fresh twl.dat, cleared attributes)
    // belong to a run that saves.
    const ProgramFiles files = filesToRead(executableFolder, userConfigFolder);
    clip::ClipSettings clip;
    // The command line saves nothing: the bytes the load kept for a save are let go at once.
    const persist::LoadedSettings settings = persist::loadProgramFiles(files, {}, clip).loaded;
    // Toggled with L for this run only: the command line writes no file.
    bool showLoupe = settings.Loupe != 0;

    // No main window to step out of the topmost band.
    std::int16_t WasOnTop = core::kFlagFalse;
    const ui::ModalOwner noWindow { nullptr, [] { return std::int16_t(0); }, [](std::int16_t) {},
                                    [] { return QRectF(); }, WasOnTop };
    // The loupe compares with the stored slot that the window would not edit first.
    const core::Rgb otherSlot =
            settings.CurrentSlot == 0 ? settings.ForePalColor : settings.BackPalColor;
    // A signal that ends the program, or the end of the session, ends the pick as a cancel:
    // the wait for the desktop is given up (the portal's request closed) and the picker shut.
    const SessionEnd sessionEnd(
            { [] { return true; }, [] { QCoreApplication::exit(kCancelledOrNotSaved); } });
    const ui::PickerOutcome outcome = ui::showScreenPicker(noWindow, clip, showLoupe, otherSlot,
                                                           settings.LoupeZoom, settings.HexCase);
    if (outcome.kind == ui::PickerOutcome::Unavailable) {
        // Never a colour that was not seen.
        printError(CommandLine::tr("cannot pick: %1").arg(outcome.reason));
        return kCannotWork;
    }
    if (outcome.kind == ui::PickerOutcome::Cancelled)
        return kCancelledOrNotSaved;
    const core::Rgb &colour = outcome.colour;
    const std::string text = output.format
            ? core::colorText(*output.format, colour, settings.HexCase)
            : clip::shownClipText(clip, colour, settings.HexCase);
    // Copied before it is printed, so a closed standard output still leaves it on the clipboard.
    const bool copied = !output.copy || copyToClipboard(text);
    const int printed = printColour(text + "\n");
    return copied ? printed : kCannotWork;
}

} // namespace tintwell::app
