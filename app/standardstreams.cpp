#include "app/standardstreams.h"

#include <cerrno>

#ifndef _WIN32
#    include <fcntl.h>
#    include <unistd.h>
#endif

namespace tintwell::app {

void openClosedStandardStreams()
{
#ifndef _WIN32
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the one just found closed, so open() fills exactly it.
        // Not close-on-exec: the clipboard keeper started later inherits the same three.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
#endif
}

int writeAndClose(std::FILE *stream, std::string_view text)
{
    errno = 0;
    int failure = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0)
        failure = errno != 0 ? errno : EIO;
    // Closed however the write went: nothing more is written to it.
    errno = 0;
    if (std::fclose(stream) != 0 && failure == 0)
        failure = errno != 0 ? errno : EIO;
    return failure;
}

} // namespace tintwell::app
