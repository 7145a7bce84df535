#include "app/startup.h"

#include "persist/clipformatfile.h"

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

/// A directory of that name does not count as the file.
bool isPresent(const fs::path &file)
{
    std::error_code ignored;
    return fs::is_regular_file(file, ignored);
}

/// Clears what would stop the program from replacing the file at close: the read-only bit (and,
/// on Windows, the hidden and system attributes too). A file we may not change keeps its mode.
void makeWritable(const fs::path &file)
{
#ifdef _WIN32
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    std::error_code ignored;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
}

std::FILE *openFile(const fs::path &file, const char *mode)
{
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(file.c_str(), wideMode.c_str());
#else
    return std::fopen(file.c_str(), mode);
#endif
}

bool canOpenForWriting(const fs::path &file)
{
    // "r+" writes without truncating: the probe must not touch the content.
    std::FILE *stream = openFile(file, "r+b");
    if (!stream)
        return false;
    std::fclose(stream);
    return true;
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
    std::FILE *stream = openFile(probe, "wbx");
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
/// written. An actual attempt, not a look at permission bits: root ignores the bits, while a
/// read-only mount or an immutable folder binds root too.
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
        const fs::path file = folder / name;
        if (!isPresent(file))
            continue;
        makeWritable(file);
        if (!canOpenForWriting(file))
            return false;
    }
    return true;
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
    for (const char *name : kFileNames) {
        const fs::path shipped = pathOf(programFolder) / name;
        const fs::path own = config / name;
        std::error_code ignored;
        if (isPresent(shipped) && !fs::exists(own, ignored))
            fs::copy_file(shipped, own, ignored);
    }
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

    const fs::path dat = pathOf(module.DatPath);
    if (isPresent(dat))
        makeWritable(dat);
    else [[maybe_unused]]
        const auto ignored = persist::saveClipFormat(module.DatPath, module.clip);

    const fs::path ini = pathOf(module.IniPath);
    if (isPresent(ini))
        makeWritable(ini);
    return module;
}

} // namespace tintwell::app
