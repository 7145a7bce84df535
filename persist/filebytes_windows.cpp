// The file layer on Windows: whole-file reads and the checks start-up makes, and the system
// calls under each step of a replacement (filecalls.h).

#include "persist/filebytes.h"

#include "persist/filecalls.h"
#include "persist/windowstext.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <windows.h>

namespace tintwell::persist {

namespace {

using windowstext::narrow;
using windowstext::systemReason;
using windowstext::widen;

/// Closes the handle when the scope ends, unless it was released.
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
    /// Hands the handle over to whoever closes it from now on.
    filecalls::OpenFile release()
    {
        return filecalls::OpenFile(
                reinterpret_cast<std::intptr_t>(std::exchange(m_handle, INVALID_HANDLE_VALUE)));
    }

private:
    HANDLE m_handle;
};

HANDLE handleOf(const filecalls::OpenFile &file)
{
    return reinterpret_cast<HANDLE>(file.get());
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
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return false;
        // A write that took nothing succeeded in the system's eyes, and leaves no error to
        // tell: without one the caller would take the cut file for a whole one.
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool writeAll(HANDLE file, std::span<const std::string_view> pieces)
{
    return std::ranges::all_of(pieces,
                               [file](std::string_view piece) { return writeAll(file, piece); });
}

/// The file a name leads to: a symbolic link or junction on the way leads to its target, so
/// that a settings file kept elsewhere through a link stays there and the link stays a link. A
/// file that cannot be opened is replaced where it is named.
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

/// Whether the security identifier is this process's user, or the owner it gives the objects it
/// creates (the Administrators group, for an elevated administrator).
bool isOurs(PSID owner)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    bool ours = false;
    for (const TOKEN_INFORMATION_CLASS kind : { TokenUser, TokenOwner }) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size))
            continue;
        const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER *>(buffer.data())->Owner;
        ours = ours || ::EqualSid(sid, owner);
    }
    ::CloseHandle(token);
    return ours;
}

/// A symbolic link or junction at the name itself that belongs to someone else: like a link of
/// another user on POSIX, it is not followed. Other reparse points (a cloud placeholder, a
/// deduplicated file) are files and stay what they are.
bool isForeignLink(const std::wstring &path)
{
    FileHandle link(::CreateFileW(
            path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.valid())
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag {};
    if (!::GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof tag)
        || !(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        || !IsReparseTagNameSurrogate(tag.ReparseTag))
        return false;
    DWORD size = 0;
    ::GetKernelObjectSecurity(link.get(), OWNER_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> descriptor(size);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (size == 0
        || !::GetKernelObjectSecurity(link.get(), OWNER_SECURITY_INFORMATION, descriptor.data(),
                                      size, &size)
        || !::GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted) || !owner)
        return true; // whose it is cannot be told: not followed
    return !isOurs(owner);
}

std::wstring folderOf(const std::wstring &path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

std::wstring nameOf(const std::wstring &path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

/// ".twl.ini.tmp-": what every temporary file for target is named after, followed by the
/// process id and a counter.
std::wstring temporaryStem(const std::wstring &target)
{
    return L"." + nameOf(target) + L".tmp-";
}

/// The process that created a temporary file of ours named name, or 0 when the name is not
/// exactly ours (stem, process id, "-", counter).
DWORD creatorOf(std::wstring_view name, std::wstring_view stem)
{
    if (!name.starts_with(stem))
        return 0;
    name.remove_prefix(stem.size());
    const std::size_t dash = name.find(L'-');
    if (dash == 0 || dash == std::wstring_view::npos || dash + 1 == name.size()
        || name.find_first_not_of(L"0123456789-") != std::wstring_view::npos
        || name.find(L'-', dash + 1) != std::wstring_view::npos)
        return 0;
    const std::string digits(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dash));
    DWORD pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

bool isRunning(DWORD pid)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // someone else's, and alive
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

/// A new, exclusive temporary file beside target, named after it for whoever finds one left
/// behind by a crash. It carries the old file's hidden and system attributes, which the rename
/// then keeps.
FileHandle createNamedTemporary(const std::wstring &target, DWORD keptAttributes,
                                std::wstring &temporary)
{
    static std::atomic<unsigned> counter { 0 };
    const std::wstring stem = folderOf(target) + L"\\" + temporaryStem(target)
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

bool seekTo(HANDLE file, std::uint64_t offset)
{
    LARGE_INTEGER distance {};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != 0;
}

/// The whole content of an open file, read from its start; false when it cannot be read.
bool readAllFrom(HANDLE file, std::string &bytes)
{
    if (!seekTo(file, 0))
        return false;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, got);
    }
}

/// Opened for reading too where allowed, to have the old bytes to put back.
FileHandle openWithOldBytes(const std::wstring &target)
{
    FileHandle file = openExisting(target, GENERIC_READ | GENERIC_WRITE);
    if (file.valid() || ::GetLastError() != ERROR_ACCESS_DENIED)
        return file;
    return openExisting(target, GENERIC_WRITE);
}

} // namespace

ReadResult readFileBytes(const std::string &path, std::string &bytes, std::string *reason,
                         std::optional<FileStamp> *stamp)
{
    bytes.clear();
    // The times of a file here may be written out late, so no version is told by them: a save
    // reads the file again.
    if (stamp)
        stamp->reset();
    const auto failed = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return ReadResult::Failed;
    };
    const std::wstring wide = widen(path);
    if (isForeignLink(wide))
        return ReadResult::Missing;
    FileHandle file = openExisting(wide, GENERIC_READ);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (isMissingError(error))
            return ReadResult::Missing;
        // A folder cannot be opened this way at all, and says "access denied".
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        const bool folder =
                attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        return failed(folder ? kNotRegularReason : systemReason(error));
    }
    // A pipe or a device can be opened, and is refused.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return failed(kNotRegularReason);
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(file.get(), &size))
        return failed(systemReason(::GetLastError()));

    // One read of the size the file has; the loop only runs on when the file grows meanwhile.
    std::size_t got = 0;
    bytes.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    for (;;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1U << 30));
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + got, chunk, &read, nullptr)) {
            const DWORD error = ::GetLastError();
            bytes.clear();
            return failed(systemReason(error));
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

std::optional<FileStamp> currentFileStamp(const std::string &)
{
    return std::nullopt;
}

std::optional<SaveError> syncUnchangedFile(const std::string &)
{
    // A replacement here has no step after the rename that could fail unseen: the rename is
    // written through, and reports its own failure.
    return std::nullopt;
}

FileCheck checkFile(const std::string &path)
{
    const std::wstring named = widen(path);
    FileCheck check;
    if (named.empty() || isForeignLink(named))
        return check;
    const DWORD attributes = ::GetFileAttributesW(named.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return check;
    {
        FileHandle file = openExisting(named, FILE_READ_ATTRIBUTES);
        if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK)
            return check;
    }
    check.present = true;
    check.writable =
            !(attributes & FILE_ATTRIBUTE_READONLY) && openExisting(named, GENERIC_WRITE).valid();
    check.canMakeWritable = !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            && openExisting(named, FILE_WRITE_ATTRIBUTES).valid();
    return check;
}

void makeWritable(const std::string &path)
{
    // Opened as the link itself where it is one, so that a link's target keeps its attributes.
    FileHandle file(::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
    FILE_BASIC_INFO info {};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK
        || !::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info)
        || (info.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        return;
    // Times of 0 leave the file's times as they are.
    info = FILE_BASIC_INFO {};
    info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(file.get(), FileBasicInfo, &info, sizeof info);
}

namespace filecalls {

std::string reasonFor(ErrorCode error)
{
    return systemReason(error);
}

bool isAccessDenied(ErrorCode error)
{
    return error == ERROR_ACCESS_DENIED;
}

OpenFile::~OpenFile()
{
    if (valid())
        ::CloseHandle(handleOf(*this));
}

ErrorCode OpenFile::close()
{
    if (!valid())
        return ERROR_SUCCESS;
    const HANDLE handle = handleOf(*this);
    m_handle = kNone;
    return ::CloseHandle(handle) ? ERROR_SUCCESS : ::GetLastError();
}

Target resolveTarget(const std::string &path)
{
    std::wstring named = widen(path);
    if (named.empty())
        return { {}, false, ERROR_INVALID_NAME };
    if (isForeignLink(named))
        return { std::move(named), true, ERROR_SUCCESS };
    return { finalPathOf(named), false, ERROR_SUCCESS };
}

std::string utf8Of(const NativePath &path)
{
    return narrow(path);
}

ExistingFile inspectExisting(const NativePath &target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // No such folder, or no access to it, is no missing file.
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return { ExistingFile::Kind::Refused, error };
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return { ExistingFile::Kind::NotRegular };
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return { ExistingFile::Kind::Refused, ERROR_ACCESS_DENIED };
    const FileHandle probe = openExisting(target, GENERIC_WRITE);
    if (!probe.valid())
        return { ExistingFile::Kind::Refused, ::GetLastError() };
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK)
        return { ExistingFile::Kind::NotRegular };
    return { ExistingFile::Kind::Writable, ERROR_SUCCESS,
             attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) };
}

/// Only plain files count, named exactly as ours are, whose process is gone. Another running copy's
/// file stays.
void removeStaleTemporaries(const NativePath &target)
{
    const std::wstring stem = temporaryStem(target);
    const std::wstring folder = folderOf(target);
    WIN32_FIND_DATAW found {};
    HANDLE search = ::FindFirstFileW((folder + L"\\" + stem + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const DWORD creator = creatorOf(found.cFileName, stem);
        if (creator == 0 || (creator != ::GetCurrentProcessId() && isRunning(creator))
            || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

OpenFile createTemporary(const NativePath &target, const ExistingFile &old, NativePath &name,
                         ErrorCode &error)
{
    FileHandle file = createNamedTemporary(target, old.bits, name);
    if (!file.valid()) {
        error = ::GetLastError();
        return OpenFile();
    }
    return file.release();
}

ErrorCode writePieces(const OpenFile &file, std::span<const std::string_view> pieces)
{
    return writeAll(handleOf(file), pieces) ? ERROR_SUCCESS : ::GetLastError();
}

ErrorCode syncFile(const OpenFile &file)
{
    return ::FlushFileBuffers(handleOf(file)) ? ERROR_SUCCESS : ::GetLastError();
}

ErrorCode renameOver(OpenFile &file, const NativePath &name, const NativePath &target,
                     Durability durability)
{
    Renamed renamed = renameWithPosixSemantics(handleOf(file), target);
    DWORD error = renamed == Renamed::No ? ::GetLastError() : ERROR_SUCCESS;
    // WriteFile and FlushFileBuffers have reported the write errors; closing a handle that was
    // renamed has nothing left to report. The older rename takes names of closed files only.
    file.close();
    if (renamed == Renamed::Unsupported) {
        renamed = moveOver(name, target, durability) ? Renamed::Yes : Renamed::No;
        if (renamed == Renamed::No)
            error = ::GetLastError();
    }
    if (renamed == Renamed::Yes)
        return ERROR_SUCCESS;
    return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

void removeTemporary(OpenFile &file, const NativePath &name)
{
    // Opened without sharing, so it can only go once closed.
    file.close();
    ::DeleteFileW(name.c_str());
}

ErrorCode syncFolderOf(const NativePath &, const OpenFile &)
{
    // The rename is written through, and reports its own failure.
    return ERROR_SUCCESS;
}

OpenFile openForRewrite(const NativePath &target, ErrorCode &error)
{
    FileHandle file = openWithOldBytes(target);
    if (!file.valid())
        error = ::GetLastError();
    return file.release();
}

ErrorCode sizeOf(const OpenFile &file, std::uint64_t &size)
{
    LARGE_INTEGER got {};
    if (!::GetFileSizeEx(handleOf(file), &got))
        return ::GetLastError();
    size = static_cast<std::uint64_t>(got.QuadPart);
    return ERROR_SUCCESS;
}

bool readAll(const OpenFile &file, std::string &bytes)
{
    return readAllFrom(handleOf(file), bytes);
}

ErrorCode writeAt(const OpenFile &file, std::string_view bytes, std::uint64_t offset)
{
    return seekTo(handleOf(file), offset) && writeAll(handleOf(file), bytes) ? ERROR_SUCCESS
                                                                             : ::GetLastError();
}

ErrorCode truncate(const OpenFile &file, std::uint64_t size)
{
    return seekTo(handleOf(file), size) && ::SetEndOfFile(handleOf(file)) ? ERROR_SUCCESS
                                                                          : ::GetLastError();
}

} // namespace filecalls

} // namespace tintwell::persist
