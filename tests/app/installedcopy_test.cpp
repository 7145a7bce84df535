// Which copies count as installed: those keep their files in the user's config folder whoever
// runs them, root included; every other copy is portable.

#include "app/installedcopy.h"

#include <gtest/gtest.h>

#include <string>

using tintwell::app::isInstalledCopy;

namespace {

// One row of the tables below: a folder holding the executable, a configured bindir and the
// expected answer. GoogleTest appends `name` to the test's name, so within a table it must be
// unique and made of letters, digits and underscores; a hyphen or a space would be refused when
// the tests are registered.
struct CopyCase
{
    const char *name;
    const char *executableFolder;
    const char *installBindir;
    bool installed;
};

class InstalledCopy : public testing::TestWithParam<CopyCase>
{
};

} // namespace

TEST_P(InstalledCopy, ByTheFolderOfItsExecutable)
{
    EXPECT_EQ(isInstalledCopy(GetParam().executableFolder, GetParam().installBindir),
              GetParam().installed)
            << GetParam().executableFolder << " with the bindir " << GetParam().installBindir;
}

#ifdef _WIN32
// Windows rows compare without regard to case and take both separators, so "d:\\tools\\BIN\\"
// equals "D:/Tools/bin". Program Files counts at any depth, but the configured bindir only as
// itself: "D:\\Tools\\bin\\old" is portable. Whole folder names must match, which keeps "Program
// Files Portable" out, and ".." is worked out first, so a path that climbs out of Program Files
// into Users is portable. WindowsApps counts on another drive directly below its root, not further
// down.
INSTANTIATE_TEST_SUITE_P(
        Folders, InstalledCopy,
        testing::Values(
                CopyCase { "ProgramFiles", "C:\\Program Files\\Tintwell", "", true },
                CopyCase { "ProgramFilesInOtherCase", "c:\\PROGRAM FILES\\tintwell\\", "", true },
                CopyCase { "ProgramFilesWithSlashes", "C:/Program Files/Tintwell/bin", "", true },
                CopyCase { "ProgramFilesX86", "C:\\Program Files (x86)\\Tintwell", "", true },
                CopyCase { "SystemPackage", "C:\\Program Files\\WindowsApps\\Tintwell_1.4_x64__q",
                           "", true },
                CopyCase { "PackageOnAnotherDrive", "D:\\WindowsApps\\Tintwell_1.4_x64__q", "",
                           true },
                CopyCase { "ConfiguredBindir", "D:\\Tools\\bin", "D:/Tools/bin", true },
                CopyCase { "ConfiguredBindirInOtherCase", "d:\\tools\\BIN\\", "D:/Tools/bin",
                           true },
                CopyCase { "BelowTheConfiguredBindir", "D:\\Tools\\bin\\old", "D:/Tools/bin",
                           false },
                CopyCase { "SimilarName", "C:\\Program Files Portable\\Tintwell", "", false },
                CopyCase { "WindowsAppsDeeper", "D:\\Games\\WindowsApps\\Tintwell", "", false },
                CopyCase { "OutOfProgramFiles", "C:\\Program Files\\..\\Users\\me\\Tintwell", "",
                           false },
                CopyCase { "Home", "C:\\Users\\me\\Tintwell", "C:/Program Files/Tintwell/bin",
                           false },
                CopyCase { "UsbStick", "E:\\Tintwell", "", false },
                CopyCase { "Share", "\\\\server\\share\\Tintwell", "", false }),
        [](const auto &info) { return std::string(info.param.name); });
#else
// POSIX rows follow the same two rules: a system tree counts at any depth, the configured bindir
// only as itself, neither its parent nor a folder below it. A tree must match from the root by
// whole names, so "/usrlocal/bin", "/home/me/usr/bin" and the relative "usr/bin" are portable.
// Dots are resolved before the comparison: "/usr/../home/me/Tintwell" ends up in /home, while
// "/home/../usr/bin" ends up in /usr and counts although its bindir is elsewhere.
INSTANTIATE_TEST_SUITE_P(
        Folders, InstalledCopy,
        testing::Values(
                CopyCase { "Package", "/usr/bin", "/usr/local/bin", true },
                CopyCase { "LocalInstall", "/usr/local/bin", "/usr/local/bin", true },
                CopyCase { "GamesFolder", "/usr/games", "/usr/local/bin", true },
                CopyCase { "Opt", "/opt/tintwell/bin", "/usr/local/bin", true },
                CopyCase { "Bin", "/bin", "/usr/local/bin", true },
                CopyCase { "Sbin", "/sbin", "/usr/local/bin", true },
                CopyCase { "Snap", "/snap/tintwell/12/usr/bin", "/usr/local/bin", true },
                CopyCase { "Flatpak", "/app/bin", "/usr/local/bin", true },
                CopyCase { "Nix", "/nix/store/0abc-tintwell-1.04/bin", "/usr/local/bin", true },
                CopyCase { "Guix", "/gnu/store/0abc-tintwell-1.04/bin", "/usr/local/bin", true },
                CopyCase { "ConfiguredBindir", "/home/me/.local/bin", "/home/me/.local/bin", true },
                CopyCase { "ConfiguredBindirWithSeparators", "/home/me//.local/bin/",
                           "/home/me/.local/bin", true },
                CopyCase { "BelowTheConfiguredBindir", "/home/me/.local/bin/old",
                           "/home/me/.local/bin", false },
                CopyCase { "AboveTheConfiguredBindir", "/home/me/.local", "/home/me/.local/bin",
                           false },
                CopyCase { "SimilarName", "/usrlocal/bin", "/usr/local/bin", false },
                CopyCase { "SystemNameFurtherDown", "/home/me/usr/bin", "/usr/local/bin", false },
                CopyCase { "OutOfUsr", "/usr/../home/me/Tintwell", "/usr/local/bin", false },
                CopyCase { "BackIntoUsr", "/home/../usr/bin", "/home/me/.local/bin", true },
                CopyCase { "Home", "/home/me/Tintwell", "/usr/local/bin", false },
                CopyCase { "UsbStick", "/media/me/STICK/Tintwell", "/usr/local/bin", false },
                CopyCase { "Root", "/", "/usr/local/bin", false },
                CopyCase { "Relative", "usr/bin", "/usr/local/bin", false },
                CopyCase { "NoBindir", "/home/me/Tintwell", "", false }),
        [](const auto &info) { return std::string(info.param.name); });
#endif

// A plain TEST may share the suite name with the TEST_P above, because the instantiated suite is
// registered as Folders/InstalledCopy.
TEST(InstalledCopy, TheConfiguredBindirIsAnInstalledCopysFolder)
{
    EXPECT_TRUE(isInstalledCopy(tintwell::app::configuredBindir()));
}

#ifndef _WIN32
#    include "testsupport/tempfolder.h"

#    include <filesystem>

TEST(InstalledCopy, LinksAreResolvedOnBothSides)
{
    namespace fs = std::filesystem;
    tintwell::test::TempFolder links("twl-links");
    // A folder of one's own that leads into a system tree, as /bin leads to /usr/bin.
    fs::create_directory_symlink("/usr/bin", links.path() / "bin");
    // The path as written lies in the temporary folder and differs from the bindir, so only its
    // resolved form, /usr/bin, can give true.
    EXPECT_TRUE(isInstalledCopy(links.file("bin"), "/usr/local/bin"));

    // A bindir configured through a link names the folder the link leads to.
    fs::create_directories(links.path() / "real" / "bin");
    // The link sits in the middle of the path: prefix/bin is a real folder reached through prefix.
    // Resolving only the last component would leave prefix/bin and real/bin looking different.
    fs::create_directory_symlink(links.path() / "real", links.path() / "prefix");
    EXPECT_TRUE(isInstalledCopy(links.file("real/bin"), links.file("prefix/bin")));
    // The parent of the resolved bindir stays portable. This expectation needs a temporary folder
    // outside the system trees; under /opt, for instance, it would count as installed.
    EXPECT_FALSE(isInstalledCopy(links.file("real"), links.file("prefix/bin")));
}
#endif
