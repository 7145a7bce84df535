// Start-up in a program folder that refuses new files, as an installed copy's does: permission
// bits, which bind only a user without root's powers.

#include "app/startup.h"

#include "tests/support/tempfolder.h"
#include "tests/support/unprivileged.h"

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
using tintwell::test::runWithoutRootPowers;
using tintwell::test::writeBytes;

namespace {

/// A folder that the unprivileged child may write into, unless a test takes that away.
class TempFolder : public tintwell::test::TempFolder
{
public:
    TempFolder() : tintwell::test::TempFolder("twl-startup")
    {
        fs::permissions(path(), fs::perms::all, fs::perm_options::replace);
    }
};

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
