// The real executable's --help and --version, with standard output on a file that takes the
// text and on a full device: a text that did not arrive is status 3 and said on standard error.
// Neither reaches a display.

#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string error;
};

/// Runs the program with `option`, its standard output on `outPath`, its error in the folder.
ProgramRun runWith(const std::string &option, const std::string &outPath,
                   const tintwell::test::TempFolder &folder)
{
    const std::string errorPath = folder.file("stderr");
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || error < 0 || ::dup2(out, STDOUT_FILENO) < 0
            || ::dup2(error, STDERR_FILENO) < 0)
            ::_exit(127);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(TINTWELL_EXECUTABLE, "tintwell", option.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (outPath != "/dev/full")
        run.out = tintwell::test::readBytes(outPath);
    run.error = tintwell::test::readBytes(errorPath);
    return run;
}

const struct
{
    const char *option;
    const char *begins;
} kTexts[] = {
    { "--version", "tintwell " },
    { "-v", "tintwell " },
    { "--help", "Usage: tintwell " },
    { "-h", "Usage: tintwell " },
};

TEST(PrintedText, ReachesAFileWholeWithStatusZero)
{
    const tintwell::test::TempFolder folder;
    for (const auto &text : kTexts) {
        const ProgramRun run = runWith(text.option, folder.file("stdout"), folder);
        EXPECT_EQ(run.status, 0) << text.option;
        EXPECT_TRUE(run.out.starts_with(text.begins) && run.out.ends_with("\n"))
                << text.option << ": " << run.out;
        EXPECT_EQ(run.error, "") << text.option;
    }
}

TEST(PrintedText, OnAFullDeviceIsStatusThreeAndSaid)
{
    const tintwell::test::TempFolder folder;
    for (const auto &text : kTexts) {
        const ProgramRun run = runWith(text.option, "/dev/full", folder);
        EXPECT_EQ(run.status, 3) << text.option;
        EXPECT_TRUE(run.error.starts_with("tintwell: cannot write to standard output: "))
                << text.option << ": " << run.error;
    }
}

} // namespace
