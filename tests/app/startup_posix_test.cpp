// Start-up in a program folder that refuses new files, as an installed copy's does: permission
// bits, which bind only a user without root's powers.

#include "app/startup.h"

#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tintwell::app::chooseProgramFolder;
using tintwell::app::startUp;
using tintwell::test::readBytes;
using tintwell::test::writeBytes;

namespace {

constexpr uid_t kNobody = 65534;

/// A folder that the unprivileged child may write into, unless a test takes that away.
class TempFolder : public tintwell::test::TempFolder
{
public:
    TempFolder() : tintwell::test::TempFolder("twl-startup")
    {
        fs::permissions(path(), fs::perms::all, fs::perm_options::replace);
    }
};

/// Runs `check` as a user without the right to write into root's read-only folders: as root,
/// in a child process that has dropped to nobody (permission bits do not stop root); otherwise
/// right here. `check` returns what went wrong, empty when nothing did.
std::string runWithoutRootPowers(const std::function<std::string()> &check)
{
    if (geteuid() != 0)
        return check();

    int channel[2];
    if (pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string failure;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            failure = "cannot drop to nobody";
        else
            failure = check();
        if (!failure.empty()) [[maybe_unused]]
            auto written = write(channel[1], failure.data(), failure.size());
        _exit(0);
    }
    close(channel[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the unprivileged check crashed";
    return failure;
}

void makeReadOnly(const fs::path &path, fs::perms perms)
{
    fs::permissions(path, perms, fs::perm_options::replace);
}

} // namespace

TEST(StartUp, ReadOnlyProgramFolderMovesBothFilesToTheUserConfigFolder)
{
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\nCScale=dec\r\n");
    makeReadOnly(program.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);
    const fs::path config = home.path() / "config" / "tintwell";

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const auto module = startUp(program.folder(), config.string());
        std::ostringstream out;
        if (module.AppPath != config.string() + "/")
            out << "AppPath is " << module.AppPath << "; ";
        if (module.DatPath != config.string() + "/twl.dat")
            out << "DatPath is " << module.DatPath << "; ";
        if (readBytes(config / "twl.dat") != "\r\n\r\n\r\n\r\n")
            out << "no fresh twl.dat in the config folder; ";
        if (readBytes(config / "twl.ini") != "[Properties]\r\nCScale=dec\r\n")
            out << "the shipped twl.ini did not seed the user's copy; ";
        if (fs::exists(program.path() / "twl.dat"))
            out << "twl.dat appeared in the read-only folder; ";
        return out.str();
    });
    EXPECT_EQ(failure, "");
}

TEST(StartUp, ReadOnlyProgramFolderWithoutConfigFolderStillStarts)
{
    TempFolder program;
    makeReadOnly(program.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const auto module = startUp(program.folder(), "");
        std::ostringstream out;
        if (module.AppPath != program.folder() + "/")
            out << "AppPath is " << module.AppPath << "; ";
        if (fs::exists(program.path() / "twl.dat"))
            out << "twl.dat was created in a read-only folder; ";
        return out.str();
    });
    EXPECT_EQ(failure, "");
}

TEST(StartUp, UserConfigFolderKeepsItsOwnFilesOverShippedOnes)
{
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.dat", "shipped\r\n");
    makeReadOnly(program.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);
    const fs::path config = home.path() / "tintwell";
    fs::create_directories(config);
    writeBytes(config / "twl.dat", "mine\r\n");
    fs::permissions(home.path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(config, fs::perms::all, fs::perm_options::replace);
    fs::permissions(config / "twl.dat", fs::perms::all, fs::perm_options::replace);

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        chooseProgramFolder(program.folder(), config.string());
        return readBytes(config / "twl.dat") == "mine\r\n" ? "" : "the user's twl.dat was replaced";
    });
    EXPECT_EQ(failure, "");
}
