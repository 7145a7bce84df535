// Start-up in a program folder that refuses new files, as an installed copy's does: permission
// bits, which bind only a user without root's powers.

#include "app/startup.h"

#include "testsupport/tempfolder.h"
#include "testsupport/unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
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
        // Sets exactly 0777, whatever the umask. When root runs the tests, the folder belongs to
        // root and an unprivileged child gets in only through the bits for others.
        fs::permissions(path(), fs::perms::all, fs::perm_options::replace);
    }
};

// Sets the mode to exactly `perms`. The callers pass 0505, which lets owner and others list and
// enter the folder but create nothing in it. Call it after the folder has been filled, since
// without root's powers later writes would fail too.
void makeReadOnly(const fs::path &path, fs::perms perms)
{
    fs::permissions(path, perms, fs::perm_options::replace);
}

} // namespace

// Neither config nor config/tintwell exists beforehand, so start-up has to make both levels. The
// findings travel back as text, because an expectation that failed inside a child process would be
// recorded there and not in this test; an empty text means success.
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
        // A fresh twl.dat is four empty lines, eight bytes in all, with CRLF on this platform too.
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

// With no config folder to move to, AppPath stays on the read-only program folder. Start-up must
// still return, without having made a twl.dat.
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
    // Opens the whole path to the child, down to the file itself. The child could therefore
    // overwrite the user's twl.dat, and finding "mine" afterwards shows that it was left alone
    // rather than protected by its permissions.
    fs::permissions(home.path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(config, fs::perms::all, fs::perm_options::replace);
    fs::permissions(config / "twl.dat", fs::perms::all, fs::perm_options::replace);

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        chooseProgramFolder(program.folder(), config.string());
        return readBytes(config / "twl.dat") == "mine\r\n" ? "" : "the user's twl.dat was replaced";
    });
    EXPECT_EQ(failure, "");
}

namespace {

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type and keeps the permission, setuid, setgid and sticky bits, which lets the result be compared
// with 0444.
mode_t modeOf(const fs::path &path)
{
    struct stat info
    {
    };
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(StartUp, ProbeOfAFolderItDoesNotUseChangesNothingThere)
{
    // The user's own twl.ini could be made writable, but twl.dat belongs to root and may not be
    // written: the files go to the config folder, and twl.ini keeps its mode.
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user in the folder needs root to make";
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\n");
    writeBytes(program.path() / "twl.dat", "\r\n\r\n\r\n\r\n");
    // Makes twl.ini the child's own file: mode 0444 stops it from writing, but an owner may change
    // the mode. twl.dat stays root's with 0644, so the child can neither write it nor change its
    // mode, although the folder itself would take new files.
    ASSERT_EQ(chown((program.path() / "twl.ini").c_str(), tintwell::test::kNobody, 0), 0);
    chmod((program.path() / "twl.ini").c_str(), 0444);
    chmod((program.path() / "twl.dat").c_str(), 0644);
    const fs::path config = home.path() / "tintwell";

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const auto module = startUp(program.folder(), config.string());
        return module.AppPath == config.string() + "/" ? "" : "AppPath is " + module.AppPath;
    });
    EXPECT_EQ(failure, "");
    // A probe that made twl.ini writable before finding twl.dat unusable would show up here as a
    // changed mode.
    EXPECT_EQ(modeOf(program.path() / "twl.ini"), 0444);
    EXPECT_EQ(modeOf(program.path() / "twl.dat"), 0644);
}

// Start-up runs here with root's own powers, so permissions would not stop it from writing or
// changing modes through the links. Only its handling of links that belong to someone else keeps
// the targets intact.
TEST(StartUp, LinksOfAnotherUserAreReplacedAndTheirTargetsKeepTheirModes)
{
    TempFolder program;
    TempFolder etc;
    const fs::path victims[] = { etc.path() / "passwd", etc.path() / "shadow" };
    const fs::path links[] = { program.path() / "twl.dat", program.path() / "twl.ini" };
    for (int i = 0; i < 2; ++i) {
        writeBytes(victims[i], "root:x:0:0\n");
        chmod(victims[i].c_str(), 0444);
        fs::create_symlink(victims[i], links[i]);
        // lchown changes the owner of the link itself; chown would follow it and give away the
        // target.
        if (lchown(links[i].c_str(), tintwell::test::kNobody, tintwell::test::kNobody) != 0)
            GTEST_SKIP() << "a link of another user needs root to make";
    }

    const auto module = startUp(program.folder(), "");

    EXPECT_EQ(module.AppPath, program.folder() + "/");
    // symlink_status does not follow links, so this holds only if twl.dat itself has become a
    // regular file. A plain status would also accept the link to its target.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(links[0])));
    EXPECT_EQ(readBytes(links[0]), "\r\n\r\n\r\n\r\n") << "a fresh twl.dat of our own";
    EXPECT_TRUE(fs::is_symlink(links[1])) << "twl.ini is never created at start-up";
    for (const fs::path &victim : victims) {
        EXPECT_EQ(readBytes(victim), "root:x:0:0\n");
        EXPECT_EQ(modeOf(victim), 0444);
    }
}

// The link and its target belong to the user running the test. A plain read-only twl.ini is made
// writable at start-up, but one reached through a link keeps its 0444, and the link is not
// replaced by a copy.
TEST(StartUp, TargetOfTheUsersOwnLinkKeepsItsMode)
{
    TempFolder program;
    TempFolder dotfiles;
    writeBytes(dotfiles.path() / "twl.ini", "[Properties]\r\n");
    chmod((dotfiles.path() / "twl.ini").c_str(), 0444);
    fs::create_symlink(dotfiles.path() / "twl.ini", program.path() / "twl.ini");

    startUp(program.folder(), "");

    EXPECT_EQ(modeOf(dotfiles.path() / "twl.ini"), 0444);
    EXPECT_TRUE(fs::is_symlink(program.path() / "twl.ini"));
}

TEST(StartUp, FifosInPlaceOfTheFilesDoNotHoldItUp)
{
    // Should an open wait for a writer, the alarm ends the test program instead of a hang.
    TempFolder program;
    ASSERT_EQ(mkfifo((program.path() / "twl.dat").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((program.path() / "twl.ini").c_str(), 0644), 0);
    alarm(60);
    const auto module = startUp(program.folder(), "");
    // Cancels the alarm, which would otherwise end the program during a later test.
    alarm(0);
    // FIFOs in place of the files neither disqualify the folder nor get replaced by regular files.
    EXPECT_EQ(module.AppPath, program.folder() + "/");
    EXPECT_TRUE(fs::is_fifo(program.path() / "twl.dat"));
    EXPECT_TRUE(fs::is_fifo(program.path() / "twl.ini"));
}

TEST(StartUp, InstalledCopyKeepsItsFilesInTheConfigFolderEvenWhereItMayWrite)
{
    // As root may write /usr/bin: files there would outlive the package and seed every user.
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\nCScale=dec\r\n");
    const fs::path config = home.path() / ".config" / "tintwell";

    // Passing the program folder as the third argument, the bindir, makes this copy count as
    // installed. The folder is writable, so nothing else could send the files to the config
    // folder.
    const auto module = startUp(program.folder(), config.string(), program.folder());

    EXPECT_EQ(module.AppPath, config.string() + "/");
    EXPECT_EQ(module.IniPath, config.string() + "/twl.ini");
    EXPECT_EQ(readBytes(config / "twl.dat"), "\r\n\r\n\r\n\r\n");
    // Unlike a portable copy in a read-only folder, whose twl.ini is copied to the user's folder,
    // an installed copy takes nothing from beside the executable.
    EXPECT_FALSE(fs::exists(config / "twl.ini")) << "a stray twl.ini seeds nothing";
    EXPECT_EQ(tintwell::test::listing(program.path()), "twl.ini\n");
}

TEST(StartUp, InstalledCopyUsesTheConfigFolderEvenWhenItCannotBeMade)
{
    // The saves then fail and say so, rather than leaving the files beside the executable.
    TempFolder program;
    TempFolder home;
    // Closes the parent, so the child cannot create the config folder. The program folder stays
    // writable, which would make falling back to it possible; AppPath must name the config folder
    // all the same.
    makeReadOnly(home.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);
    const fs::path config = home.path() / "tintwell";

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const auto module = startUp(program.folder(), config.string(), program.folder());
        return module.AppPath == config.string() + "/" ? "" : "AppPath is " + module.AppPath;
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(tintwell::test::listing(program.path()), "");
}
