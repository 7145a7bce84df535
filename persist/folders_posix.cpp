#include "persist/folders.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tintwell::persist {

// Folders go straight to the system calls: start-up needs only these few, and a path library
// would bring in pages of its own for nothing.

bool nameTaken(const std::string &path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool createFolders(const std::string &folder)
{
    const auto isFolder = [](const std::string &path) {
        struct stat info
        {
        };
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST && !isFolder(part))
            return false;
        if (end == std::string::npos)
            break;
    }
    return isFolder(folder);
}

void enterFolder(const std::string &folder)
{
    [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
}

bool canCreateFileIn(const std::string &folder)
{
    // Named after the process, so that two copies starting at once each find their own.
    const std::string probe = folder + "twl-probe-" + std::to_string(::getpid()) + ".tmp";
    int fd = -1;
    do {
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool mayCreateFileIn(const std::string &folder)
{
    struct stat info
    {
    };
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
            && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace tintwell::persist
