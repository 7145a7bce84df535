// The file layer on POSIX systems: whole-file reads and the checks start-up makes, and the
// system calls under each step of a replacement (filecalls.h).

#include "persist/filebytes.h"

#include "persist/filecalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__linux__)
#    include <linux/magic.h>
#    include <sys/vfs.h>
#endif

namespace tintwell::persist {

namespace {

// Paths stay plain strings handed to the system calls: start-up and the load touch only these few
// calls, and a path library would bring in pages of its own for nothing.

/// Closes the descriptor when the scope ends, unless it was released.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

int openRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// A write of some bytes that took none of them (as a FUSE server may answer) would be made
/// again for ever: it failed, with no reason the system gave.
bool wroteNothing()
{
    errno = EIO;
    return false;
}

/// Writes the pieces in order with as few calls as the system allows: the unchanged stretches
/// of a large file go out from where they are, never copied into one buffer first.
bool writeAll(int fd, std::span<const std::string_view> pieces)
{
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        if (!piece.empty())
            vectors.push_back({ const_cast<char *>(piece.data()), piece.size() });
    }
    std::span<iovec> left(vectors);
    while (!left.empty()) {
        const int count = static_cast<int>(std::min<std::size_t>(left.size(), IOV_MAX));
        const ssize_t written = ::writev(fd, left.data(), count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return wroteNothing();
        // Past the pieces written whole, into the one written in part.
        auto done = static_cast<std::size_t>(written);
        while (!left.empty() && done >= left.front().iov_len) {
            done -= left.front().iov_len;
            left = left.subspan(1);
        }
        if (done > 0) {
            left.front().iov_base = static_cast<char *>(left.front().iov_base) + done;
            left.front().iov_len -= done;
        }
    }
    return true;
}

std::int64_t nanoseconds(const timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stampOf(const struct stat &info)
{
    return { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
             static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
             nanoseconds(info.st_ctim) };
}

/// The coarse clock, which the kernel takes a file's times from (or a finer one, never behind
/// it); nothing when it cannot be read.
std::optional<std::int64_t> coarseNow()
{
    timespec now {};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return std::nullopt;
    return nanoseconds(now);
}

/// Whether the open file's times are the kernel's to the nanosecond at every change: on the
/// local file systems that keep such times, but not on a file system of whole seconds (ext2 and
/// ext3 with small inodes, which share ext4's magic number and show no fraction). Elsewhere a
/// change could leave the times as they were: FAT keeps two seconds, exFAT ten milliseconds,
/// and a network file system the server's clock, which may lag ours, behind a cache of them.
bool keepsFineTimes([[maybe_unused]] int fd, [[maybe_unused]] const struct stat &info)
{
#if defined(__linux__)
    if (info.st_mtim.tv_nsec == 0)
        return false;
    // Asking the file system costs more than the read of a small file, and the answer holds
    // for as long as the device is mounted: it is remembered for the last device asked about.
    thread_local std::optional<std::pair<dev_t, bool>> lastAsked;
    if (lastAsked && lastAsked->first == info.st_dev)
        return lastAsked->second;
    struct statfs system
    {
    };
    if (::fstatfs(fd, &system) != 0)
        return false;
    bool fine = false;
    switch (static_cast<std::uint32_t>(system.f_type)) {
    case EXT4_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: // a container's: the times of the file system beneath
        fine = true;
        break;
    default:
        break;
    }
    lastAsked.emplace(info.st_dev, fine);
    return fine;
#else
    return false;
#endif
}

/// The stamp of a version about to be read, when any later change must give the file another
/// one: a change in the tick that the file's last change fell in could leave both times as
/// they are, so only a file last changed before the tick in which the read began gets one.
std::optional<FileStamp> lastingStamp(int fd, const struct stat &info,
                                      std::optional<std::int64_t> began)
{
    const FileStamp stamp = stampOf(info);
    if (!began || std::max(stamp.contentChanged, stamp.statusChanged) >= *began
        || !keepsFineTimes(fd, info))
        return std::nullopt;
    return stamp;
}

/// The folder a name is in: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string &path)
{
    std::size_t end = path.find_last_of('/');
    if (end == std::string::npos)
        return ".";
    while (end > 0 && path[end - 1] == '/')
        --end;
    return end == 0 ? "/" : path.substr(0, end);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string &folder, const std::string &name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

/// What a link points to, as it is written in the link; nothing when it cannot be read.
std::optional<std::string> linkTarget(const std::string &link, std::size_t size)
{
    std::string target(size > 0 ? size : 256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        // The link changed meanwhile into a longer one: read it again into more room.
        target.resize(target.size() * 2);
    }
}

/// The file a name leads to: our own links are followed, so that a settings file the user keeps
/// elsewhere through a link stays there and the link stays a link.
struct Resolved
{
    std::string path;
    /// The path is a link of another user: it counts as missing and is replaced, not followed.
    bool foreignLink = false;
    /// The path is not the name given but where links of ours led.
    bool followed = false;
};

Resolved followOwnLinks(std::string path)
{
    bool followed = false;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return { path, false, followed };
        if (info.st_uid != ::geteuid())
            return { path, true, followed };
        const std::optional<std::string> target =
                linkTarget(path, static_cast<std::size_t>(info.st_size) + 1);
        if (!target)
            return { path, false, followed };
        path = target->starts_with('/') ? *target : inFolder(folderOf(path), *target);
        followed = true;
    }
    // A loop of links: the open that follows fails with ELOOP, as the system would.
    return { path, false, followed };
}

/// Makes the rename itself reach the disk; 0, or the errno of a failure. fileInFolder is the
/// new file, open.
int syncFolder(const std::string &folder, [[maybe_unused]] int fileInFolder)
{
    FileDescriptor dir(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (!dir.valid()) {
        // A folder with write and search bits only cannot be opened for its sync; the sync of
        // its whole file system takes the rename along. Any other failure (an I/O error, no
        // descriptor or memory left) leaves the rename unsynced: a failed save.
        if (errno != EACCES)
            return errno;
#if defined(__linux__)
        return ::syncfs(fileInFolder) == 0 ? 0 : errno;
#else
        ::sync();
        return 0;
#endif
    }
    if (::fsync(dir.get()) == 0)
        return 0;
    // EINVAL and EROFS are the kernel's answer for a file that takes no sync at all: a file
    // system without a sync of its folders, which no program can have, where a retry meets the
    // same. Every other failure may leave the rename unwritten.
    return errno == EINVAL || errno == EROFS ? 0 : errno;
}

/// ".twl.ini.tmp-": what every temporary file for target is named after, followed by the
/// process id and a counter.
std::string temporaryStem(const std::string &target)
{
    std::string stem(".");
    stem.append(nameOf(target)).append(".tmp-");
    return stem;
}

/// Opens a regular file without following a link and without blocking on what is no file;
/// -1 with errno set otherwise (EINVAL for a name that is no regular file).
int openRegular(const std::string &path, int flags)
{
    FileDescriptor fd(openRetrying(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.valid())
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    return fd.release();
}

/// Whether name is exactly that of a temporary file of ours: the stem, the process id, "-" and
/// a counter.
bool isOurTemporaryName(std::string_view name, std::string_view stem)
{
    if (!name.starts_with(stem))
        return false;
    name.remove_prefix(stem.size());
    const std::size_t dash = name.find('-');
    const auto allDigits = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && allDigits(name.substr(0, dash))
            && allDigits(name.substr(dash + 1));
}

/// A new, exclusive temporary file beside target; hidden, and named after it for whoever finds
/// one left behind by a crash. It is locked before anything is written to it; should a cleaning
/// up by another process have removed it in the moment before the lock, a new one is made.
int createLockedTemporary(const std::string &target, mode_t mode, std::string &temporary)
{
    static std::atomic<unsigned> counter { 0 };
    const std::string stem = temporaryStem(target) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = inFolder(folderOf(target), stem + std::to_string(counter++));
        FileDescriptor fd(openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode));
        if (!fd.valid()) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        int locked = 0;
        do {
            locked = ::flock(fd.get(), LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // A file system without locks gets the file unlocked: a save of another copy at the
        // same moment could then take it for a leftover, and this save would fail and say so.
        struct stat info
        {
        };
        if (locked != 0 || (::fstat(fd.get(), &info) == 0 && info.st_nlink > 0))
            return fd.release();
    }
    return -1;
}

/// The old file gives its permission bits and, where allowed, its owner to the new one.
void copyOwnership(int fd, const filecalls::ExistingFile &old)
{
    if (old.owner != ::geteuid() || old.group != ::getegid()) {
        // Only root may give a file away; for anyone else the new file stays theirs.
        [[maybe_unused]] const int ignored = ::fchown(fd, old.owner, old.group);
    }
    ::fchmod(fd, old.bits);
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return wroteNothing();
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

/// The whole content of an open file, read from its start; false when it cannot be read.
bool readAllFrom(int fd, std::string &bytes)
{
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

} // namespace

ReadResult readFileBytes(const std::string &path, std::string &bytes, std::string *reason,
                         std::optional<FileStamp> *stamp)
{
    bytes.clear();
    if (stamp)
        stamp->reset();
    const std::optional<std::int64_t> began = stamp ? coarseNow() : std::nullopt;
    const auto failed = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return ReadResult::Failed;
    };
    const Resolved resolved = followOwnLinks(path);
    if (resolved.foreignLink)
        return ReadResult::Missing;
    // Looked at before the open, which a device or a FIFO could answer with a side effect or
    // a wait; the open itself neither follows a link nor blocks, should the name change meanwhile.
    struct stat info
    {
    };
    if (::lstat(resolved.path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing
                                                   : failed(systemReason(errno));
    if (!S_ISREG(info.st_mode))
        return failed(kNotRegularReason);
    FileDescriptor fd(openRegular(resolved.path, O_RDONLY));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        return failed(errno == EINVAL || errno == ELOOP ? kNotRegularReason : systemReason(errno));
    }
    if (::fstat(fd.get(), &info) != 0)
        return failed(systemReason(errno));
    // Any change from here on, even while the bytes are being read, gives the file a new stamp.
    const std::optional<FileStamp> stampRead =
            stamp ? lastingStamp(fd.get(), info, began) : std::nullopt;

    // One read of the size fstat gives; the loop only runs on when the file grows meanwhile.
    std::size_t size = 0;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            bytes.clear();
            return failed(systemReason(error));
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
    }
    bytes.resize(size);
    if (stamp)
        *stamp = stampRead;
    return ReadResult::Read;
}

std::optional<FileStamp> currentFileStamp(const std::string &path)
{
    const Resolved resolved = followOwnLinks(path);
    struct stat info
    {
    };
    if (resolved.foreignLink || ::lstat(resolved.path.c_str(), &info) != 0
        || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampOf(info);
}

std::optional<SaveError> syncUnchangedFile(const std::string &path)
{
    const Resolved resolved = followOwnLinks(path);
    if (resolved.foreignLink)
        return std::nullopt;
    // A sync needs no write access: a descriptor for reading makes the file's data durable.
    FileDescriptor fd(openRegular(resolved.path, O_RDONLY));
    int error = fd.valid() && ::fdatasync(fd.get()) != 0 ? errno : 0;
    if (error == 0 && fd.valid())
        error = syncFolder(folderOf(resolved.path), fd.get());
    return error == 0 ? std::nullopt : std::optional(SaveError { path, systemReason(error) });
}

FileCheck checkFile(const std::string &path)
{
    const Resolved resolved = followOwnLinks(path);
    struct stat info
    {
    };
    FileCheck check;
    if (resolved.foreignLink || ::stat(resolved.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return check;
    check.present = true;
    check.writable = ::faccessat(AT_FDCWD, resolved.path.c_str(), W_OK, AT_EACCESS) == 0;
    check.canMakeWritable = !resolved.followed && info.st_uid == ::geteuid();
    return check;
}

void makeWritable(const std::string &path)
{
    // Opened without following a link, so the mode changed is that of the very file looked at.
    FileDescriptor fd(openRegular(path, O_RDONLY));
    struct stat info
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid()
        || (info.st_mode & S_IWUSR))
        return;
    ::fchmod(fd.get(), (info.st_mode & 07777) | S_IWUSR);
}

namespace filecalls {

std::string reasonFor(ErrorCode error)
{
    return systemReason(static_cast<int>(error));
}

bool isAccessDenied(ErrorCode error)
{
    return error == EACCES || error == EPERM;
}

OpenFile::~OpenFile()
{
    if (valid())
        ::close(static_cast<int>(m_handle));
}

ErrorCode OpenFile::close()
{
    if (!valid())
        return 0;
    return ::close(static_cast<int>(std::exchange(m_handle, kNone))) == 0 ? 0 : errno;
}

Target resolveTarget(const std::string &path)
{
    Resolved resolved = followOwnLinks(path);
    return { std::move(resolved.path), resolved.foreignLink, 0 };
}

std::string utf8Of(const NativePath &path)
{
    return path;
}

ExistingFile inspectExisting(const NativePath &target)
{
    ExistingFile existing;
    struct stat info
    {
    };
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            existing = { ExistingFile::Kind::Refused, static_cast<ErrorCode>(errno) };
        return existing;
    }
    if (!S_ISREG(info.st_mode))
        return { ExistingFile::Kind::NotRegular };
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return { ExistingFile::Kind::Refused, static_cast<ErrorCode>(errno) };
    return { ExistingFile::Kind::Writable, 0, info.st_mode & 07777, info.st_uid, info.st_gid };
}

/// Only regular files of ours count, named exactly as ours are, that no process holds. A save holds
/// its temporary file locked from its creation to its rename, and the lock goes with the process
/// however it ends, so another running copy's file stays, and nothing depends on process ids, which
/// the system hands out again.
void removeStaleTemporaries(const NativePath &target)
{
    const std::string stem = temporaryStem(target);
    const std::string folder = folderOf(target);
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return;
    while (const dirent *entry = ::readdir(listing.get())) {
        if (!isOurTemporaryName(entry->d_name, stem))
            continue;
        const std::string name = inFolder(folder, entry->d_name);
        FileDescriptor fd(openRegular(name, O_RDONLY));
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0
            || ::fstat(fd.get(), &opened) != 0 || opened.st_uid != ::geteuid()
            || ::lstat(name.c_str(), &named) != 0 || named.st_ino != opened.st_ino
            || named.st_dev != opened.st_dev)
            continue;
        ::unlink(name.c_str());
    }
}

OpenFile createTemporary(const NativePath &target, const ExistingFile &old, NativePath &name,
                         ErrorCode &error)
{
    // An existing file's bits are set exactly below; a new one gets the usual 0666 less umask.
    const bool replacing = old.kind == ExistingFile::Kind::Writable;
    const int fd = createLockedTemporary(target, replacing ? 0600 : 0666, name);
    if (fd < 0) {
        error = errno;
        return OpenFile();
    }
    if (replacing)
        copyOwnership(fd, old);
    return OpenFile(fd);
}

ErrorCode writePieces(const OpenFile &file, std::span<const std::string_view> pieces)
{
    return writeAll(static_cast<int>(file.get()), pieces) ? 0 : errno;
}

ErrorCode syncFile(const OpenFile &file)
{
    return ::fdatasync(static_cast<int>(file.get())) == 0 ? 0 : errno;
}

ErrorCode renameOver(OpenFile &, const NativePath &name, const NativePath &target, Durability)
{
    return ::rename(name.c_str(), target.c_str()) == 0 ? 0 : errno;
}

void removeTemporary(OpenFile &, const NativePath &name)
{
    // Removed while still open and locked, so no other copy's cleaning up races this one.
    ::unlink(name.c_str());
}

ErrorCode syncFolderOf(const NativePath &target, const OpenFile &file)
{
    return syncFolder(folderOf(target), static_cast<int>(file.get()));
}

OpenFile openForRewrite(const NativePath &target, ErrorCode &error)
{
    int opened = openRegular(target, O_RDWR);
    if (opened < 0 && errno == EACCES)
        opened = openRegular(target, O_WRONLY);
    if (opened < 0)
        error = errno;
    return OpenFile(opened);
}

ErrorCode sizeOf(const OpenFile &file, std::uint64_t &size)
{
    struct stat info
    {
    };
    if (::fstat(static_cast<int>(file.get()), &info) != 0)
        return errno;
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

bool readAll(const OpenFile &file, std::string &bytes)
{
    return readAllFrom(static_cast<int>(file.get()), bytes);
}

ErrorCode writeAt(const OpenFile &file, std::string_view bytes, std::uint64_t offset)
{
    return writeAllAt(static_cast<int>(file.get()), bytes, static_cast<off_t>(offset)) ? 0 : errno;
}

ErrorCode truncate(const OpenFile &file, std::uint64_t size)
{
    return ::ftruncate(static_cast<int>(file.get()), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

} // namespace filecalls

} // namespace tintwell::persist
