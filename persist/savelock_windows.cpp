#include "persist/savelock.h"

#include "persist/filebytes.h"
#include "persist/windowstext.h"

#include <algorithm>
#include <climits>
#include <string>
#include <thread>

#include <windows.h>

namespace tintwell::persist {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using windowstext::widen;

/// ".twl.ini.lock" beside the file.
std::string lockFileOf(const std::string &file)
{
    const std::size_t separator = file.find_last_of("\\/");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    return file.substr(0, nameStart) + "." + file.substr(nameStart) + ".lock";
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// Opens a plain file for the lock: a link is opened as itself, and refused like a folder or a
/// device.
HANDLE openForLock(const std::string &path, DWORD access, DWORD disposition)
{
    const std::wstring wide = widen(path);
    HANDLE file = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        ::CloseHandle(file);
        ::SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

/// The file whose lock keeps the saves of target apart; INVALID_HANDLE_VALUE with `failure`
/// set when there is none to lock.
HANDLE openLockFor(const std::string &target, std::string &failure)
{
    const std::string lockFile = lockFileOf(target);
    // A lock file of another user may be only readable.
    HANDLE file = openForLock(lockFile, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    DWORD error = ::GetLastError();
    if (file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
        file = openForLock(lockFile, GENERIC_READ, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            error = ::GetLastError();
    }
    if (file != INVALID_HANDLE_VALUE)
        return file;
    // A folder that takes no new file gets the saved file rewritten in place, never replaced, so
    // the file itself serves as the lock there, for every copy alike.
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = ::GetFileAttributesW(widen(lockFile).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
            file = openForLock(target, GENERIC_READ, OPEN_EXISTING);
            if (file != INVALID_HANDLE_VALUE)
                return file;
        }
    }
    failure = lockFile + ": "
            + (error == ERROR_INVALID_NAME ? kNotRegularReason : windowstext::systemReason(error));
    return INVALID_HANDLE_VALUE;
}

/// The one byte locked: far past the end of any settings file, since a lock on Windows also
/// keeps others from reading what it covers, and the saved file may serve as the lock.
OVERLAPPED lockedByte()
{
    OVERLAPPED at {};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

} // namespace

SaveLock::SaveLock(const std::string &path, milliseconds patience)
{
    const std::string target = replacedFile(path);
    HANDLE file = openLockFor(target, m_failure);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const steady_clock::time_point deadline = steady_clock::now() + patience;
    milliseconds pause { 1 };
    for (;;) {
        OVERLAPPED at = lockedByte();
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            m_handle = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        const DWORD error = ::GetLastError();
        const steady_clock::time_point now = steady_clock::now();
        if (error != ERROR_LOCK_VIOLATION || now >= deadline) {
            ::CloseHandle(file);
            m_failure = error == ERROR_LOCK_VIOLATION
                    ? heldTooLong(patience)
                    : lockFileOf(target) + ": " + windowstext::systemReason(error);
            return;
        }
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, milliseconds(25));
    }
}

SaveLock::~SaveLock()
{
    if (!held())
        return;
    const auto file = reinterpret_cast<HANDLE>(m_handle);
    OVERLAPPED at = lockedByte();
    ::UnlockFileEx(file, 0, 1, 0, &at);
    ::CloseHandle(file);
}

} // namespace tintwell::persist
