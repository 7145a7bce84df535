#include "persist/savelock.h"

#include "persist/filebytes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tintwell::persist {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

/// ".twl.ini.lock" beside the file.
std::string lockFileOf(const std::string &file)
{
    const std::size_t slash = file.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return file.substr(0, nameStart) + "." + file.substr(nameStart) + ".lock";
}

/// Opens a regular file for the lock, neither following a link nor waiting on what is no file;
/// -1 with errno set otherwise (EINVAL for a name that is no regular file). Looked at before
/// the open, which a device could answer with a side effect.
int openForLock(const std::string &path, int flags)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool folderTakesNoFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

/// The file whose lock keeps the saves of target apart; -1 with `failure` set when there is
/// none to lock.
int openLockFor(const std::string &target, std::string &failure)
{
    const std::string lockFile = lockFileOf(target);
    // Open for writing where allowed: a file system that locks through byte ranges (NFS) takes an
    // exclusive lock only on a descriptor that may write. A lock file of another user may be
    // only readable.
    int fd = openForLock(lockFile, O_RDWR | O_CREAT);
    int error = errno;
    if (fd < 0 && error == EACCES) {
        fd = openForLock(lockFile, O_RDONLY);
        if (fd < 0 && errno != ENOENT)
            error = errno;
    }
    if (fd >= 0)
        return fd;
    // A folder that takes no new file gets the saved file rewritten in place, never replaced, so
    // the file itself serves as the lock there, for every copy alike.
    struct stat info
    {
    };
    if (folderTakesNoFile(error) && ::lstat(lockFile.c_str(), &info) != 0 && errno == ENOENT) {
        fd = openForLock(target, O_RDWR);
        if (fd < 0 && errno == EACCES)
            fd = openForLock(target, O_RDONLY);
        if (fd >= 0)
            return fd;
    }
    failure = lockFile + ": "
            + (error == EINVAL || error == ELOOP ? kNotRegularReason : systemReason(error));
    return -1;
}

} // namespace

SaveLock::SaveLock(const std::string &path, milliseconds patience)
{
    const std::string target = replacedFile(path);
    const int fd = openLockFor(target, m_failure);
    if (fd < 0)
        return;
    // flock has no time limit of its own: it is tried again after short, growing pauses, as a
    // save holds the lock for milliseconds.
    const steady_clock::time_point deadline = steady_clock::now() + patience;
    milliseconds pause { 1 };
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_handle = fd;
            return;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        const steady_clock::time_point now = steady_clock::now();
        if (error != EWOULDBLOCK || now >= deadline) {
            ::close(fd);
            m_failure = error == EWOULDBLOCK ? heldTooLong(patience)
                                             : lockFileOf(target) + ": " + systemReason(error);
            return;
        }
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, milliseconds(25));
    }
}

SaveLock::~SaveLock()
{
    // Closing the last descriptor of the open file gives the lock back.
    if (held())
        ::close(static_cast<int>(m_handle));
}

} // namespace tintwell::persist
