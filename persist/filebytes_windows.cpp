#include "persist/filebytes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <windows.h>

namespace tintwell::persist {

namespace {

/// Closes the handle when the scope ends, unless it was closed by hand to see the result.
class FileHandle
{
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) { }
    FileHandle(FileHandle &&other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    {
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool close() { return ::CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE m_handle;
};

/// The program hands paths over as UTF-8; Windows takes them as UTF-16. Bytes that are no UTF-8
/// give an empty path, which every call below refuses.
std::wstring widen(const std::string &utf8)
{
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length =
            ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

bool isMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            || error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY;
}

/// Other programs may read, write or rename the file while it is open here, as they may on
/// POSIX: an editor or a backup tool holding it must not make the program fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileHandle openExisting(const std::wstring &path, DWORD access)
{
    return FileHandle(::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

/// The file that is really replaced: a symbolic link or junction on the way leads to its
/// target, so that a settings file kept elsewhere through a link stays there and the link
/// stays a link. A file that cannot be opened is replaced where it is named.
std::wstring finalPathOf(const std::wstring &path)
{
    FileHandle file = openExisting(path, FILE_READ_ATTRIBUTES);
    if (!file.valid())
        return path;
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file.get(), resolved.data(),
                                                         static_cast<DWORD>(resolved.size()),
                                                         FILE_NAME_NORMALIZED);
        if (length == 0)
            return path;
        if (length < resolved.size()) {
            resolved.resize(length);
            return resolved;
        }
        resolved.resize(length); // too small: length is the size needed, with the terminator
    }
}

std::wstring folderOf(const std::wstring &path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

/// A new, exclusive temporary file beside target, named after it for whoever finds one left
/// behind by a crash. It carries the old file's hidden and system attributes, which the rename
/// then keeps.
FileHandle createTemporary(const std::wstring &target, DWORD keptAttributes,
                           std::wstring &temporary)
{
    static std::atomic<unsigned> counter { 0 };
    const std::size_t separator = target.find_last_of(L"\\/");
    const std::wstring name =
            separator == std::wstring::npos ? target : target.substr(separator + 1);
    const std::wstring stem = folderOf(target) + L"\\." + name + L".tmp-"
            + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_wstring(counter++);
        // DELETE lets the file be renamed through this handle.
        HANDLE file =
                ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              keptAttributes ? keptAttributes : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return FileHandle(file);
    }
    return FileHandle(INVALID_HANDLE_VALUE);
}

/// Whether to try a failed rename again: a virus scanner or an indexer that has the file open
/// for a moment makes it fail with a sharing violation or a denied access, which a few short
/// waits ride out.
bool retryAfter(DWORD error, int attempt)
{
    if (attempt >= 4 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10 << attempt));
    return true;
}

enum class Renamed { Yes, No, Unsupported };

// FileRenameInfoEx; some MinGW headers hide it behind a version test that no _WIN32_WINNT meets.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

/// Renames the open temporary file over target with POSIX semantics (Windows 10 and later, on
/// NTFS): the old name moves to the new file at once, even while another program holds the old
/// file open with the usual sharing. Older systems and other file systems do not know it.
Renamed renameWithPosixSemantics(HANDLE temporary, const std::wstring &target)
{
    // The name goes in whole, as a DOS path, and ends with a NUL although its length is given:
    // some of the system's code paths read up to the NUL. The buffer starts zeroed and has room
    // for one character more than the name.
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), info->FileName);
    for (int attempt = 0;; ++attempt) {
        if (::SetFileInformationByHandle(temporary, kFileRenameInfoEx, info,
                                         static_cast<DWORD>(buffer.size())))
            return Renamed::Yes;
        const DWORD error = ::GetLastError();
        if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED
            || error == ERROR_INVALID_FUNCTION)
            return Renamed::Unsupported;
        if (!retryAfter(error, attempt))
            return Renamed::No;
    }
}

bool moveOver(const std::wstring &from, const std::wstring &to, Durability durability)
{
    DWORD flags = MOVEFILE_REPLACE_EXISTING;
    if (durability == Durability::Synced)
        flags |= MOVEFILE_WRITE_THROUGH;
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), flags))
            return true;
        if (!retryAfter(::GetLastError(), attempt))
            return false;
    }
}

/// A folder that allows no new file, holding a file that may be written: there is no way to
/// replace it atomically, but the user gave write access to exactly this file, so it is
/// rewritten in place. The new bytes go over the old ones before the file is cut to length, so
/// an interruption leaves old bytes at the end rather than an empty file.
bool rewriteInPlace(const std::wstring &target, std::string_view bytes, Durability durability)
{
    FileHandle file = openExisting(target, GENERIC_WRITE);
    if (!file.valid() || !writeAll(file.get(), bytes) || !::SetEndOfFile(file.get()))
        return false;
    if (durability == Durability::Synced && !::FlushFileBuffers(file.get()))
        return false;
    return file.close();
}

} // namespace

ReadResult readFileBytes(const std::string &path, std::string &bytes)
{
    bytes.clear();
    const std::wstring wide = widen(path);
    FileHandle file = openExisting(wide, GENERIC_READ);
    if (!file.valid())
        return isMissingError(::GetLastError()) ? ReadResult::Missing : ReadResult::Failed;
    // A directory cannot be opened this way at all; a pipe or a device can, and is refused.
    LARGE_INTEGER size {};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.get(), &size))
        return ReadResult::Failed;

    // One read of the size the file has; the loop only runs on when the file grows meanwhile.
    std::size_t got = 0;
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    for (;;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1U << 30));
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + got, chunk, &read, nullptr)) {
            bytes.clear();
            return ReadResult::Failed;
        }
        if (read == 0)
            break;
        got += read;
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);
    }
    bytes.resize(got);
    return ReadResult::Read;
}

bool replaceFileBytes(const std::string &path, std::string_view bytes, Durability durability)
{
    const std::wstring named = widen(path);
    if (named.empty())
        return false;
    const std::wstring target = finalPathOf(named);

    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false; // no such folder, or no access to it
    // A file the user made read-only stays as it is, and so does one this process may not
    // write, although its folder would let a rename replace it.
    if (exists) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            return false;
        if (!openExisting(target, GENERIC_WRITE).valid())
            return false;
    }

    const DWORD kept = exists ? attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) : 0;
    std::wstring temporary;
    FileHandle file = createTemporary(target, kept, temporary);
    if (!file.valid()) {
        if (exists && ::GetLastError() == ERROR_ACCESS_DENIED)
            return rewriteInPlace(target, bytes, durability);
        return false;
    }

    bool written = writeAll(file.get(), bytes);
    if (written && durability == Durability::Synced)
        written = ::FlushFileBuffers(file.get()) != 0;
    // FlushFileBuffers and WriteFile report the write errors; closing a handle that was
    // renamed has nothing left to report.
    Renamed renamed = written ? renameWithPosixSemantics(file.get(), target) : Renamed::No;
    file.close();
    if (renamed == Renamed::Unsupported)
        renamed = moveOver(temporary, target, durability) ? Renamed::Yes : Renamed::No;
    if (renamed != Renamed::Yes) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool syncFile(const std::string &path)
{
    // The folder's entries need no flush of their own: NTFS journals them.
    FileHandle file = openExisting(finalPathOf(widen(path)), GENERIC_WRITE);
    return file.valid() && ::FlushFileBuffers(file.get());
}

} // namespace tintwell::persist
