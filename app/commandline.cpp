#include "app/commandline.h"

#include "app/startup.h"
#include "clip/cliptext.h"
#include "persist/clipformatfile.h"
#include "persist/settings.h"
#include "ui/form1.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tintwell::app {

namespace {

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CommandLine readCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "A small colour picker. Without options it opens its window; with --pick it picks one "
            "pixel of the screen and prints its colour in the clip format set in the window's "
            "Configuration."));
    const QCommandLineOption pick(
            QStringLiteral("pick"),
            QStringLiteral("Pick a colour from the screen and print it on standard output: a left "
                           "click, Enter or Space picks (exit status 0), Escape or another button "
                           "cancels (exit status 1)."));
    parser.addOption(pick);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    CommandLine result;
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr,
              QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                      .arg(QCoreApplication::applicationName(), parser.errorText()));
        result.exitCode = 2;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr,
              QStringLiteral("%1: unexpected argument '%2'\nTry '%1 --help' for more "
                             "information.\n")
                      .arg(QCoreApplication::applicationName(),
                           parser.positionalArguments().constFirst()));
        result.exitCode = 2;
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        result.exitCode = 0;
    } else if (parser.isSet(version)) {
        print(stdout,
              QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                            QCoreApplication::applicationVersion()));
        result.exitCode = 0;
    }
    result.pick = parser.isSet(pick);
    return result;
}

int runPicker(const std::string &executableFolder, const std::string &userConfigFolder)
{
    // The files as they are: start-up's preparations (a fresh twl.dat, cleared attributes)
    // belong to a run that saves.
    const ProgramFiles files = filesToRead(executableFolder, userConfigFolder);
    clip::ClipSettings clip;
    const persist::LoadedSettings settings = persist::loadSettings(files.IniPath, {}, clip);
    persist::loadClipFormat(files.DatPath, clip);
    // Toggled with L for this run only: the command line writes no file.
    bool showLoupe = settings.Loupe != 0;

    // No main window to step out of the topmost band.
    std::int16_t WasOnTop = 0;
    const ui::ModalOwner noWindow { nullptr, [] { return std::int16_t(0); }, [](std::int16_t) {},
                                    [] { return QRectF(); }, WasOnTop };
    std::array<std::string, 3> hexadecimal;
    if (!ui::showScreenPicker(noWindow, clip, showLoupe,
                              [&hexadecimal](int channel, const std::string &text) {
                                  hexadecimal[static_cast<std::size_t>(channel)] = text;
                              }))
        return 1;
    std::array<std::string, 3> decimal;
    for (std::size_t channel = 0; channel < 3; ++channel)
        decimal[channel] = std::to_string(std::stoi(hexadecimal[channel], nullptr, 16));
    const std::string text =
            clip::composeClipText(clip, { decimal[0], decimal[1], decimal[2] },
                                  { hexadecimal[0], hexadecimal[1], hexadecimal[2] })
            + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace tintwell::app
