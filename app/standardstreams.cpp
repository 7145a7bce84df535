#include "app/standardstreams.h"

#ifndef _WIN32
#    include <cerrno>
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

} // namespace tintwell::app
