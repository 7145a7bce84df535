#include "app/commandline.h"

#include "app/arguments.h"
#include "app/startup.h"
#include "clip/cliptext.h"
#include "core/hextext.h"
#include "persist/programfiles.h"
#include "ui/form1.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace tintwell::app {

namespace {

/// Writes the colour's line and makes sure it left the program: a full disk or a closed pipe
/// shows only at the flush or the close.
int printColour(const std::string &line)
{
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
    const bool flushed = std::fflush(stdout) == 0;
    const int failure = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (written && flushed && closed)
        return kDone;
    std::fprintf(stderr, "%.*s: cannot write the colour: %s\n",
                 static_cast<int>(kProgramName.size()), kProgramName.data(),
                 std::strerror(failure != 0 ? failure : errno));
    return kCannotWork;
}

} // namespace

int runPicker(const std::string &executableFolder, const std::string &userConfigFolder)
{
    // The files as they are: start-up's preparations (a fresh twl.dat, cleared attributes)
    // belong to a run that saves.
    const ProgramFiles files = filesToRead(executableFolder, userConfigFolder);
    clip::ClipSettings clip;
    const persist::LoadedSettings settings = persist::loadProgramFiles(files, {}, clip);
    // Toggled with L for this run only: the command line writes no file.
    bool showLoupe = settings.Loupe != 0;

    // No main window to step out of the topmost band.
    std::int16_t WasOnTop = 0;
    const ui::ModalOwner noWindow { nullptr, [] { return std::int16_t(0); }, [](std::int16_t) {},
                                    [] { return QRectF(); }, WasOnTop };
    core::Rgb colour {};
    const ui::PickerOutcome outcome = ui::showScreenPicker(
            noWindow, clip, showLoupe, [&colour](int channel, const std::string &text) {
                colour[static_cast<std::size_t>(channel)] =
                        static_cast<std::int16_t>(core::HexPairValue(text).value_or(0));
            });
    if (outcome.kind == ui::PickerOutcome::Unavailable) {
        // Never a colour that was not seen.
        std::fprintf(stderr, "%.*s: cannot pick: %s\n", static_cast<int>(kProgramName.size()),
                     kProgramName.data(), outcome.reason.toLocal8Bit().constData());
        return kCannotWork;
    }
    if (outcome.kind == ui::PickerOutcome::Cancelled)
        return kCancelledOrNotSaved;
    return printColour(clip::shownClipText(clip, colour) + "\n");
}

} // namespace tintwell::app
