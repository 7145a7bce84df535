#include "persist/filebytes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tintwell::persist {

namespace {

namespace fs = std::filesystem;

/// Closes the descriptor when the scope ends, unless it was closed by hand to see the result.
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
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

int openRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Follows a chain of symbolic links to the file that is really replaced, so that a settings
/// file kept elsewhere through a link stays there and the link stays a link. A dangling link
/// leads to the path it names, which the write then creates.
fs::path resolveLinks(fs::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

fs::path folderOf(const fs::path &path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

void syncFolder(const fs::path &folder)
{
    FileDescriptor dir(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        ::fsync(dir.get());
}

/// A new, exclusive temporary file beside target; hidden, and named after it for whoever finds
/// one left behind by a crash.
int createTemporary(const fs::path &target, mode_t mode, fs::path &temporary)
{
    static std::atomic<unsigned> counter { 0 };
    const std::string stem =
            "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folderOf(target) / (stem + std::to_string(counter++));
        const int fd = openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

/// The old file gives its permission bits and, where allowed, its owner to the new one.
void copyOwnership(int fd, const struct stat &old)
{
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // Only root may give a file away; for anyone else the new file stays theirs.
        [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

/// A folder that allows no new file, holding a file that may be written: there is no way to
/// replace it atomically, but the user gave write access to exactly this file, so it is
/// rewritten in place (like QSaveFile's direct-write fallback). The new bytes go over the old
/// ones before the file is cut to length, so an interruption leaves old bytes at the end rather
/// than an empty file.
bool rewriteInPlace(const fs::path &target, std::string_view bytes, Durability durability)
{
    FileDescriptor fd(openRetrying(target.c_str(), O_WRONLY));
    if (!fd.valid() || !writeAll(fd.get(), bytes)
        || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        return false;
    if (durability == Durability::Synced && ::fdatasync(fd.get()) != 0)
        return false;
    return fd.close();
}

} // namespace

ReadResult readFileBytes(const std::string &path, std::string &bytes)
{
    bytes.clear();
    // Non-blocking, so that a FIFO in place of the file cannot hang the open; it is no regular
    // file and is refused right after.
    FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
    if (!fd.valid())
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return ReadResult::Failed;

    // One read of the size fstat gives; the loop only runs on when the file grows meanwhile.
    std::size_t size = 0;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            bytes.clear();
            return ReadResult::Failed;
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
    }
    bytes.resize(size);
    return ReadResult::Read;
}

bool replaceFileBytes(const std::string &path, std::string_view bytes, Durability durability)
{
    const fs::path target = resolveLinks(path);

    struct stat old
    {
    };
    bool exists = true;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT)
            return false;
        exists = false;
    }
    // A file the user made read-only stays as it is, although its folder would let a rename
    // replace it.
    if (exists
        && (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return false;

    fs::path temporary;
    // An existing file's bits are set exactly below; a new one gets the usual 0666 less umask.
    FileDescriptor fd(createTemporary(target, exists ? 0600 : 0666, temporary));
    if (!fd.valid()) {
        if (exists && (errno == EACCES || errno == EPERM))
            return rewriteInPlace(target, bytes, durability);
        return false;
    }

    if (exists)
        copyOwnership(fd.get(), old);
    bool written = writeAll(fd.get(), bytes);
    if (written && durability == Durability::Synced)
        written = ::fdatasync(fd.get()) == 0;
    // close reports the write errors some file systems only find out late.
    written = fd.close() && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (durability == Durability::Synced)
        syncFolder(folderOf(target));
    return true;
}

bool syncFile(const std::string &path)
{
    const fs::path target = resolveLinks(path);
    FileDescriptor fd(openRetrying(target.c_str(), O_RDONLY));
    if (!fd.valid() || ::fdatasync(fd.get()) != 0)
        return false;
    syncFolder(folderOf(target));
    return true;
}

} // namespace tintwell::persist
