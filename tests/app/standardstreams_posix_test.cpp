#include "app/standardstreams.h"

#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tintwell::app {
namespace {

bool isNullDevice(int fd)
{
    struct stat opened
    {
    };
    struct stat null
    {
    };
    return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode)
            && opened.st_rdev == null.st_rdev;
}

/// Runs the call in a child whose streams `closed` (a bit per descriptor) are closed; the
/// child's status says which descriptors are then the null device (a bit each), and that the
/// next file opened takes no standard stream's number.
int nullStreamsAfterCall(int closed)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Streams that are not the null device to begin with, whatever ran the test.
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            ::_exit(65);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(fd == 0 ? pipeEnds[0] : pipeEnds[1], fd);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        for (int fd = 0; fd <= 2; ++fd) {
            if (closed & (1 << fd))
                ::close(fd);
        }
        openClosedStandardStreams();
        int status = 0;
        for (int fd = 0; fd <= 2; ++fd)
            status |= isNullDevice(fd) ? 1 << fd : 0;
        const int next = ::open("/dev/null", O_RDONLY);
        ::_exit(next > 2 ? status : 64);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpenClosedStandardStreams, FillsExactlyTheClosedOnesWithTheNullDevice)
{
    for (int closed = 0; closed < 8; ++closed)
        EXPECT_EQ(nullStreamsAfterCall(closed), closed) << "closed mask " << closed;
}

TEST(WriteAndClose, TellsAFullDiskWhereverItShows)
{
    const struct
    {
        const char *why;
        std::size_t size;
    } cases[] = {
        { "a text within the stream's buffer fails only at the flush", 14 },
        { "a text beyond the buffer fails in the write itself", std::size_t(1) << 20 },
    };
    for (const auto &c : cases) {
        std::FILE *full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr) << "no /dev/full";
        EXPECT_EQ(writeAndClose(full, std::string(c.size, 'x')), ENOSPC) << c.why;
    }
}

TEST(WriteAndClose, WritesAllOfTheTextWhereThereIsRoom)
{
    const test::TempFolder folder;
    const std::string text = std::string(100000, 'x') + "\n";
    std::FILE *file = std::fopen(folder.file("out").c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(writeAndClose(file, text), 0);
    EXPECT_EQ(test::readBytes(folder.file("out")), text);
}

} // namespace
} // namespace tintwell::app
