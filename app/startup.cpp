#include "app/startup.h"

#include "app/pathseparator.h"
#include "persist/clipformatfile.h"
#include "persist/filebytes.h"

#include <string>

#ifdef _WIN32
#    include <filesystem>
#    include <system_error>
#    include <windows.h>
#else
#    include <cerrno>
#    include <fcntl.h>
#    include <sys/stat.h>
#    include <unistd.h>
#endif

namespace tintwell::app {

namespace {

// Folders are handled as UTF-8 strings that end with a separator, so a file's name is the
// folder followed by its name. On POSIX systems they go straight to the system calls: start-up
// needs only these few, and a path library would bring in pages of its own for nothing.

constexpr const char *kFileNames[] = { persist::kSettingsFileName, persist::kClipFormatFileName };

#ifdef _WIN32
std::filesystem::path pathOf(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
#endif

/// A regular file, named directly or through a link of the user's own; a directory, a FIFO or
/// a link of someone else does not count as the file.
bool isPresent(const std::string &file)
{
    return persist::checkFile(file).present;
}

/// Anything at all of that name, a link not followed: a dangling link or a folder counts too.
bool nameTaken(const std::string &path)
{
#ifdef _WIN32
    std::error_code error;
    return std::filesystem::symlink_status(pathOf(path), error).type()
            != std::filesystem::file_type::not_found;
#else
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
#endif
}

/// Creates the folder and those it is in, where missing; true when the folder is there.
bool createFolders(const std::string &folder)
{
#ifdef _WIN32
    std::error_code failed;
    std::filesystem::create_directories(pathOf(folder), failed);
    return !failed;
#else
    const auto isFolder = [](const std::string &path) {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    // A folder on the way that is already there may refuse a new entry (a read-only mount, no
    // write permission) and still hold the one wanted.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST && !isFolder(part))
            return false;
        if (end == std::string::npos)
            break;
    }
    return isFolder(folder);
#endif
}

/// Makes the folder the current directory, where it can be entered.
void enterFolder(const std::string &folder)
{
#ifdef _WIN32
    std::error_code ignored;
    std::filesystem::current_path(pathOf(folder), ignored);
#else
    [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
#endif
}

/// Creates a new file of this name, exclusively, and removes it again.
bool canCreateNewFile(const std::string &probe)
{
#ifdef _WIN32
    // Not _wfopen's "x": the older C runtime that MinGW links does not know it. The system
    // removes the file when the handle closes.
    HANDLE file = CreateFileW(pathOf(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
#else
    int fd = -1;
    do {
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
#endif
    return true;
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
/// save writes a temporary file beside the old one) and both files can be written. An actual
/// attempt to create a file, not a look at permission bits: root ignores the bits, while a
/// read-only mount or an immutable folder binds root too.
bool acceptsFiles(const std::string &folder)
{
#ifdef _WIN32
    const auto pid = GetCurrentProcessId();
#else
    const auto pid = getpid();
#endif
    return canCreateNewFile(folder + "twl-probe-" + std::to_string(pid) + ".tmp")
            && filesCanBeWritten(folder);
}

/// What acceptsFiles finds, judged without creating anything: the system's own access check for
/// a new entry in the folder, which, unlike the permission bits, also knows root's powers, a
/// read-only mount and an immutable folder.
bool wouldAcceptFiles(const std::string &folder)
{
#ifdef _WIN32
    // Opening the folder for the right to add a file runs the access check and adds nothing.
    HANDLE handle = CreateFileW(pathOf(folder).c_str(), FILE_ADD_FILE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
#else
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)
        || ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
#endif
    return filesCanBeWritten(folder);
}

/// A file shipped beside a read-only executable becomes the user's own first copy. It is read
/// and written by the rules of every settings file: a link of someone else is not followed.
void seedFrom(const std::string &shipped, const std::string &own)
{
    std::string bytes;
    if (nameTaken(own) || persist::readFileBytes(shipped, bytes) != persist::ReadResult::Read)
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
    if (!createFolders(configFolder))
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
        return installed || nameTaken(own) ? own : programFolder + name;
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
    enterFolder(module.AppPath);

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
