// The files a run that only reads would use: the ones the main window would read, found
// without creating, copying, probing or changing anything anywhere.

#include "app/startup.h"

#include "testsupport/tempfolder.h"
#include "testsupport/unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using tintwell::app::filesToRead;
using tintwell::app::ProgramFiles;
using tintwell::test::runWithoutRootPowers;
using tintwell::test::writeBytes;

namespace {

/// A folder that the unprivileged child may write into, unless a test takes that away.
class TempFolder : public tintwell::test::TempFolder
{
public:
    TempFolder() : tintwell::test::TempFolder("twl-toread")
    {
        fs::permissions(path(), fs::perms::all, fs::perm_options::replace);
    }
};

/// Every name below the folder with its mode, size and times, the folder's own included. The
/// folders' times are set far back first, so that even a file made and removed again at once
/// shows in the folder's modification time.
class TreeState
{
public:
    static void ageFolders(const fs::path &root)
    {
        const timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
        ::utimensat(AT_FDCWD, root.c_str(), old, AT_SYMLINK_NOFOLLOW);
        for (const auto &entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory() && !entry.is_symlink())
                ::utimensat(AT_FDCWD, entry.path().c_str(), old, AT_SYMLINK_NOFOLLOW);
    }

    static std::string of(const fs::path &root)
    {
        std::ostringstream out;
        describe(out, root);
        if (fs::is_directory(fs::symlink_status(root)))
            for (const auto &entry : fs::recursive_directory_iterator(root))
                describe(out, entry.path());
        return out.str();
    }

private:
    static void describe(std::ostringstream &out, const fs::path &path)
    {
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0) {
            out << path.string() << " missing\n";
            return;
        }
        out << path.string() << " mode " << std::oct << info.st_mode << std::dec << " size "
            << info.st_size << " mtime " << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec
            << " ctime " << info.st_ctim.tv_sec << "." << info.st_ctim.tv_nsec << "\n";
    }
};

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec
        | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
        | fs::perms::others_exec;

/// What went wrong with the files found, empty when they are the ones expected.
std::string differences(const ProgramFiles &found, const std::string &iniPath,
                        const std::string &datPath)
{
    std::string failure;
    if (found.IniPath != iniPath)
        failure += "twl.ini is read from " + found.IniPath + ", not " + iniPath + "; ";
    if (found.DatPath != datPath)
        failure += "twl.dat is read from " + found.DatPath + ", not " + datPath + "; ";
    return failure;
}

/// Runs filesToRead in the state the test prepared and checks that both folders are exactly as
/// they were afterwards.
std::string findChangingNothing(const std::function<std::string()> &find, const TempFolder &program,
                                const TempFolder &home)
{
    TreeState::ageFolders(program.path());
    TreeState::ageFolders(home.path());
    const std::string programBefore = TreeState::of(program.path());
    const std::string homeBefore = TreeState::of(home.path());
    std::string failure = find();
    if (TreeState::of(program.path()) != programBefore)
        failure += "the program folder changed; ";
    if (TreeState::of(home.path()) != homeBefore)
        failure += "the home changed; ";
    return failure;
}

} // namespace

TEST(FilesToRead, WritablePortableFolderIsReadInPlace)
{
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\n");
    const std::string config = home.file("config/tintwell");

    const std::string failure = findChangingNothing(
            [&] {
                return differences(filesToRead(program.folder(), config, "/usr/local/bin"),
                                   program.file("twl.ini"), program.file("twl.dat"));
            },
            program, home);
    EXPECT_EQ(failure, "");
}

TEST(FilesToRead, ReadOnlyPortableFolderReadsWhatTheConfigFolderWouldHold)
{
    // The window would seed a missing file of the config folder from the shipped one; a file
    // the user already has there wins over the shipped one.
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\nCScale=dec\r\n");
    writeBytes(program.path() / "twl.dat", "shipped\r\n");
    fs::create_directories(home.path() / "tintwell");
    writeBytes(home.path() / "tintwell" / "twl.dat", "mine\r\n");
    fs::permissions(home.path() / "tintwell", fs::perms::all, fs::perm_options::replace);
    fs::permissions(program.path(), kReadOnlyFolder, fs::perm_options::replace);
    const std::string config = home.file("tintwell");

    const std::string failure = findChangingNothing(
            [&] {
                return runWithoutRootPowers([&] {
                    return differences(filesToRead(program.folder(), config, "/usr/local/bin"),
                                       program.file("twl.ini"), config + "/twl.dat");
                });
            },
            program, home);
    EXPECT_EQ(failure, "");
}

TEST(FilesToRead, ReadOnlyPortableFolderWithoutConfigFolderCreatesNone)
{
    TempFolder program;
    TempFolder home;
    fs::permissions(program.path(), kReadOnlyFolder, fs::perm_options::replace);
    const std::string config = home.file("config/tintwell");

    const std::string failure = findChangingNothing(
            [&] {
                return runWithoutRootPowers([&] {
                    return differences(filesToRead(program.folder(), config, "/usr/local/bin"),
                                       program.file("twl.ini"), program.file("twl.dat"));
                });
            },
            program, home);
    EXPECT_EQ(failure, "");
}

TEST(FilesToRead, FileThatCouldNotBeWrittenSendsTheReadToTheConfigFolder)
{
    // As the window judges it: twl.dat of another user, not to be written, keeps the window
    // out of the folder, so the picker reads the user's own twl.ini of the config folder, and
    // the twl.dat that would seed it.
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user in the folder needs root to make";
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.dat", "\r\n\r\n\r\n\r\n");
    ASSERT_EQ(::chmod((program.path() / "twl.dat").c_str(), 0644), 0);
    fs::create_directories(home.path() / "tintwell");
    writeBytes(home.path() / "tintwell" / "twl.ini", "[Properties]\r\n");
    const std::string config = home.file("tintwell");

    const std::string failure = findChangingNothing(
            [&] {
                return runWithoutRootPowers([&] {
                    return differences(filesToRead(program.folder(), config, "/usr/local/bin"),
                                       config + "/twl.ini", program.file("twl.dat"));
                });
            },
            program, home);
    EXPECT_EQ(failure, "");
}

TEST(FilesToRead, InstalledCopyReadsOnlyTheConfigFolder)
{
    // Files beside an installed executable are strays, even where they could be written.
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\nCScale=dec\r\n");
    writeBytes(program.path() / "twl.dat", "stray\r\n");
    const std::string config = home.file(".config/tintwell");

    const std::string failure = findChangingNothing(
            [&] {
                return differences(filesToRead(program.folder(), config, program.folder()),
                                   config + "/twl.ini", config + "/twl.dat");
            },
            program, home);
    EXPECT_EQ(failure, "");
}
