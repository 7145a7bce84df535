#include "app/startup.h"

#include "app/pathseparator.h"
#include "persist/clipformatfile.h"
#include "persist/filebytes.h"
#include "persist/folders.h"

#include <string>

namespace tintwell::app {

namespace {

// Folders are handled as UTF-8 strings that end with a separator, so a file's name is the
// folder followed by its name. What the system says of a folder or a name comes from
// persist/folders.h, in each platform's own calls.

constexpr const char *kFileNames[] = { persist::kSettingsFileName, persist::kClipFormatFileName };

/// A regular file, named directly or through a link of the user's own; a directory, a FIFO or
/// a link of someone else does not count as the file.
bool isPresent(const std::string &file)
{
    return persist::checkFile(file).present;
}

/// Both files, where present, can be written as they are or once start-up has made them
/// writable. They are only looked at, so a folder that is not chosen keeps them as they were.
bool filesCanBeWritten(const std::string &folder)
{
    for (const char *name : kFileNames) {
        const persist::FileCheck check = persist::checkFile(folder + name);
        if (check.present && !check.writable && !check.canMakeWritable)
            return false;
    }
    return true;
}

/// True when a new file can be created in the folder (the first save creates twl.ini, and every
/// save writes a temporary file beside the old one) and both files can be written.
bool acceptsFiles(const std::string &folder)
{
    return persist::canCreateFileIn(folder) && filesCanBeWritten(folder);
}

/// What acceptsFiles finds, judged without creating anything.
bool wouldAcceptFiles(const std::string &folder)
{
    return persist::mayCreateFileIn(folder) && filesCanBeWritten(folder);
}

/// A file shipped beside a read-only executable becomes the user's own first copy. It is read
/// and written by the rules of every settings file: a link of someone else is not followed.
void seedFrom(const std::string &shipped, const std::string &own)
{
    std::string bytes;
    if (persist::nameTaken(own)
        || persist::readFileBytes(shipped, bytes) != persist::ReadResult::Read)
        return;
    [[maybe_unused]] const auto failed = persist::replaceFileBytes(own, bytes);
}

} // namespace

std::string withOneSeparator(std::string folder)
{
    while (folder.size() > 1 && isSeparator(folder.back())
           && isSeparator(folder[folder.size() - 2]))
        folder.pop_back();
    if (folder.empty() || !isSeparator(folder.back()))
        folder += kSeparator;
    return folder;
}

std::string chooseProgramFolder(const std::string &executableFolder,
                                const std::string &userConfigFolder,
                                const std::string &installBindir)
{
    std::string programFolder = withOneSeparator(executableFolder);
    if (userConfigFolder.empty())
        return programFolder;
    // Root may write beside an installed executable, but files there would outlive the
    // package and be found by every other user.
    const bool installed = isInstalledCopy(executableFolder, installBindir);
    if (!installed && acceptsFiles(programFolder))
        return programFolder;

    std::string configFolder = withOneSeparator(userConfigFolder);
    if (!persist::createFolders(configFolder))
        return installed ? configFolder : programFolder;

    // Files shipped beside a read-only portable executable seed the user's own copies once, so
    // presets that came with the program are not ignored at the first run. Beside an installed
    // one they would be strays of some other run.
    if (!installed)
        for (const char *name : kFileNames)
            seedFrom(programFolder + name, configFolder + name);
    return configFolder;
}

ProgramFiles filesToRead(const std::string &executableFolder, const std::string &userConfigFolder,
                         const std::string &installBindir)
{
    const std::string programFolder = withOneSeparator(executableFolder);
    const bool installed =
            !userConfigFolder.empty() && isInstalledCopy(executableFolder, installBindir);
    if (userConfigFolder.empty() || (!installed && wouldAcceptFiles(programFolder)))
        return ProgramFiles::in(programFolder);

    const std::string configFolder = withOneSeparator(userConfigFolder);
    // Where a portable copy's config folder has no such file, the window either seeds it from
    // the shipped one or, unable to make the folder, stays in the program folder: both read
    // what was shipped.
    const auto fileToRead = [&](const char *name) {
        std::string own = configFolder + name;
        return installed || persist::nameTaken(own) ? own : programFolder + name;
    };
    return { fileToRead(persist::kSettingsFileName), fileToRead(persist::kClipFormatFileName) };
}

Module1 startUp(const std::string &executableFolder, const std::string &userConfigFolder,
                const std::string &installBindir)
{
    Module1 module;
    module.AppPath = chooseProgramFolder(executableFolder, userConfigFolder, installBindir);

    // Nothing depends on the current directory, since both paths are absolute; a folder that
    // cannot be entered is no reason to stop the program.
    persist::enterFolder(module.AppPath);

    ProgramFiles files = ProgramFiles::in(module.AppPath);
    module.IniPath = std::move(files.IniPath);
    module.DatPath = std::move(files.DatPath);
    module.clip.ClipFormat = { "", "", "", "" };

    // Made writable only once the folder is chosen, and only what is the user's own.
    // A clip format file that cannot be created is no reason to stop: the load finds none.
    if (isPresent(module.DatPath))
        persist::makeWritable(module.DatPath);
    else
        persist::saveClipFormat(module.DatPath, module.clip);
    if (isPresent(module.IniPath))
        persist::makeWritable(module.IniPath);
    return module;
}

} // namespace tintwell::app
