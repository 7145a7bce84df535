#include "persist/folders.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <windows.h>

namespace tintwell::persist {

namespace {

std::filesystem::path pathOf(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

bool nameTaken(const std::string &path)
{
    std::error_code error;
    return std::filesystem::symlink_status(pathOf(path), error).type()
            != std::filesystem::file_type::not_found;
}

bool createFolders(const std::string &folder)
{
    std::error_code failed;
    std::filesystem::create_directories(pathOf(folder), failed);
    return !failed;
}

void enterFolder(const std::string &folder)
{
    std::error_code ignored;
    std::filesystem::current_path(pathOf(folder), ignored);
}

bool canCreateFileIn(const std::string &folder)
{
    // Named after the process, so that two copies starting at once each find their own.
    const std::string probe =
            folder + "twl-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    // Not _wfopen's "x": the older C runtime that MinGW links does not know it. The system
    // removes the file when the handle closes.
    HANDLE file = CreateFileW(pathOf(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool mayCreateFileIn(const std::string &folder)
{
    // Opening the folder for the right to add a file runs the access check and adds nothing.
    HANDLE handle = CreateFileW(pathOf(folder).c_str(), FILE_ADD_FILE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

} // namespace tintwell::persist
