#include "app/startup.h"

#include "persist/clipformatfile.h"
#include "persist/filebytes.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#    include <windows.h>
#else
#    include <unistd.h>
#endif

namespace tintwell::app {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);
constexpr const char *kFileNames[] = { "twl.ini", "twl.dat" };

bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

fs::path pathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return { text.begin(), text.end() };
}

/// A regular file, named directly or through a link of the user's own; a directory, a FIFO or
/// a link of someone else does not count as the file.
bool isPresent(const fs::path &file)
{
    return persist::checkFile(utf8Of(file)).present;
}

/// Creates a new file of this name, exclusively, and removes it again.
bool canCreateNewFile(const fs::path &probe)
{
#ifdef _WIN32
    // Not _wfopen's "x": the older C runtime that MinGW links does not know it. The system
    // removes the file when the handle closes.
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
#else
    std::FILE *stream = std::fopen(probe.c_str(), "wbx");
    if (!stream)
        return false;
    std::fclose(stream);
    std::error_code ignored;
    fs::remove(probe, ignored);
#endif
    return true;
}

/// True when a new file can be created in the folder (the first save creates twl.ini, and every
/// save writes a temporary file beside the old one) and both files, where present, can be
/// written as they are or once start-up has made them writable. An actual attempt to create a
/// file, not a look at permission bits: root ignores the bits, while a read-only mount or an
/// immutable folder binds root too. The two files are only looked at, so a folder that is not
/// chosen keeps them as they were.
bool acceptsFiles(const fs::path &folder)
{
#ifdef _WIN32
    const auto pid = GetCurrentProcessId();
#else
    const auto pid = getpid();
#endif
    if (!canCreateNewFile(folder / ("twl-probe-" + std::to_string(pid) + ".tmp")))
        return false;

    for (const char *name : kFileNames) {
        const persist::FileCheck check = persist::checkFile(utf8Of(folder / name));
        if (check.present && !check.writable && !check.canMakeWritable)
            return false;
    }
    return true;
}

/// A file shipped beside a read-only executable becomes the user's own first copy. It is read
/// and written by the rules of every settings file: a link of someone else is not followed.
void seedFrom(const fs::path &shipped, const fs::path &own)
{
    std::error_code error;
    const bool ownExists = fs::symlink_status(own, error).type() != fs::file_type::not_found;
    std::string bytes;
    if (ownExists || persist::readFileBytes(utf8Of(shipped), bytes) != persist::ReadResult::Read)
        return;
    [[maybe_unused]] const auto failed = persist::replaceFileBytes(utf8Of(own), bytes);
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
                                const std::string &userConfigFolder)
{
    std::string programFolder = withOneSeparator(executableFolder);
    if (acceptsFiles(pathOf(programFolder)) || userConfigFolder.empty())
        return programFolder;

    std::string configFolder = withOneSeparator(userConfigFolder);
    const fs::path config = pathOf(configFolder);
    std::error_code failed;
    fs::create_directories(config, failed);
    if (failed)
        return programFolder;

    // Files shipped beside a read-only executable seed the user's own copies once, so presets
    // that came with the program are not ignored at the first run.
    for (const char *name : kFileNames)
        seedFrom(pathOf(programFolder) / name, config / name);
    return configFolder;
}

Module1 startUp(const std::string &executableFolder, const std::string &userConfigFolder)
{
    Module1 module;
    module.AppPath = chooseProgramFolder(executableFolder, userConfigFolder);

    // Nothing depends on the current directory, since both paths are absolute; a folder that
    // cannot be entered is no reason to stop the program.
    std::error_code ignored;
    fs::current_path(pathOf(module.AppPath), ignored);

    module.IniPath = module.AppPath + "twl.ini";
    module.DatPath = module.AppPath + "twl.dat";
    module.clip.ClipFormat = { "", "", "", "" };

    // Made writable only once the folder is chosen, and only what is the user's own.
    // A clip format file that cannot be created is no reason to stop: the load finds none.
    if (isPresent(pathOf(module.DatPath)))
        persist::makeWritable(module.DatPath);
    else
        persist::saveClipFormat(module.DatPath, module.clip);
    if (isPresent(pathOf(module.IniPath)))
        persist::makeWritable(module.IniPath);
    return module;
}

} // namespace tintwell::app
