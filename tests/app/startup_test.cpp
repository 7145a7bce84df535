/*
 * Checks start-up in a program folder that takes new files, on every platform. A table first pins
 * down how a folder path gets its single trailing separator, the form in which AppPath is later
 * expected. The other tests each fill a temporary folder, run startUp on it with an empty config
 * folder, and compare the returned paths and the files left behind. Between them they fix the
 * different treatment of the two files: a missing twl.dat is created, a missing twl.ini is not,
 * and existing ones keep their content but become writable.
 */
#include "app/startup.h"

#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using tintwell::app::startUp;
using tintwell::app::withOneSeparator;
using tintwell::test::kSeparator;
using tintwell::test::readBytes;
using tintwell::test::writeBytes;

namespace {

/// The program folder of one test.
class TempFolder : public tintwell::test::TempFolder
{
public:
    TempFolder() : tintwell::test::TempFolder("twl-startup") { }
};

// Looks at the permission bit instead of trying to open the file, because root could open it for
// writing whatever the bit says.
bool ownerMayWrite(const fs::path &file)
{
    return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
}

// The mode becomes exactly `perms`, so any write bit not named there is lost. Files must have
// their content before this call.
void makeReadOnly(const fs::path &path, fs::perms perms)
{
    fs::permissions(path, perms, fs::perm_options::replace);
}

} // namespace

struct SeparatorCase
{
    const char *name;
    const char *folder;
    const char *expected;
};

class WithOneSeparator : public testing::TestWithParam<SeparatorCase>
{
};

TEST_P(WithOneSeparator, EndsWithExactlyOne)
{
    EXPECT_EQ(withOneSeparator(GetParam().folder), GetParam().expected);
}

#ifdef _WIN32
// Windows takes both separators; the one added is its own.
INSTANTIATE_TEST_SUITE_P(
        Folders, WithOneSeparator,
        testing::Values(SeparatorCase { "Plain", "C:\\Tintwell", "C:\\Tintwell\\" },
                        SeparatorCase { "AlreadyEnded", "C:\\Tintwell\\", "C:\\Tintwell\\" },
                        SeparatorCase { "DoubledEnd", "C:\\Tintwell\\\\", "C:\\Tintwell\\" },
                        SeparatorCase { "MixedEnd", "C:\\Tintwell/\\", "C:\\Tintwell/" },
                        SeparatorCase { "SlashEnded", "C:/Tintwell/", "C:/Tintwell/" },
                        SeparatorCase { "DriveRoot", "C:\\", "C:\\" },
                        SeparatorCase { "Share", "\\\\server\\share", "\\\\server\\share\\" }),
        [](const auto &info) { return std::string(info.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(
        Folders, WithOneSeparator,
        testing::Values(SeparatorCase { "Plain", "/opt/tintwell", "/opt/tintwell/" },
                        SeparatorCase { "AlreadyEnded", "/opt/tintwell/", "/opt/tintwell/" },
                        SeparatorCase { "DoubledEnd", "/opt/tintwell//", "/opt/tintwell/" },
                        SeparatorCase { "BackslashIsALetter", "/opt/a\\", "/opt/a\\/" },
                        SeparatorCase { "Root", "/", "/" },
                        SeparatorCase { "DoubledRoot", "//", "/" }),
        [](const auto &info) { return std::string(info.param.name); });
#endif

TEST(StartUp, OrdinaryFolderGivesPathsBesideTheExecutable)
{
    TempFolder program;
    const auto module = startUp(program.folder(), "");
    EXPECT_EQ(module.AppPath, program.folder() + kSeparator);
    EXPECT_EQ(module.IniPath, program.folder() + kSeparator + "twl.ini");
    EXPECT_EQ(module.DatPath, program.folder() + kSeparator + "twl.dat");
    for (const auto &text : module.clip.ClipFormat)
        EXPECT_EQ(text, "");
    EXPECT_EQ(module.WasOnTop, 0);
    // The listing gives one name per line, so a leftover probe file would add a second line.
    EXPECT_EQ(tintwell::test::listing(program.path()), "twl.dat\n")
            << "the probe of the folder leaves nothing behind";
}

TEST(StartUp, MissingClipFormatFileIsCreatedAsFourEmptyLines)
{
    TempFolder program;
    startUp(program.folder(), "");
    EXPECT_EQ(readBytes(program.path() / "twl.dat"), "\r\n\r\n\r\n\r\n");
}

TEST(StartUp, ExistingClipFormatFileIsKeptByteForByteAndMadeWritable)
{
    TempFolder program;
    // The last line deliberately has no line end. Reading the file and writing it back in a tidied
    // form would change these bytes.
    const std::string content = "#\r\n, \r\n, \r\nno end";
    writeBytes(program.path() / "twl.dat", content);
    makeReadOnly(program.path() / "twl.dat", fs::perms::owner_read | fs::perms::group_read);

    const auto module = startUp(program.folder(), "");

    // A read-only twl.dat does not rule out the folder as long as it can be made writable.
    EXPECT_EQ(module.AppPath, program.folder() + kSeparator);
    EXPECT_EQ(readBytes(program.path() / "twl.dat"), content);
    EXPECT_TRUE(ownerMayWrite(program.path() / "twl.dat"));
}

TEST(StartUp, SettingsFileIsMadeWritableButNeverCreated)
{
    TempFolder withFile;
    writeBytes(withFile.path() / "twl.ini", "[Properties]\r\nLeft=4\r\n");
    makeReadOnly(withFile.path() / "twl.ini", fs::perms::owner_read);
    startUp(withFile.folder(), "");
    EXPECT_TRUE(ownerMayWrite(withFile.path() / "twl.ini"));
    EXPECT_EQ(readBytes(withFile.path() / "twl.ini"), "[Properties]\r\nLeft=4\r\n");

    // A second, empty folder shows the other half of the rule: start-up makes no twl.ini of its
    // own.
    TempFolder withoutFile;
    startUp(withoutFile.folder(), "");
    EXPECT_FALSE(fs::exists(withoutFile.path() / "twl.ini"));
}

// A directory in the place of twl.dat is neither removed nor replaced, and it does not make
// start-up give up the program folder. That it stays empty shows that nothing was created inside
// it either.
TEST(StartUp, DirectoryNamedLikeTheClipFormatFileDoesNotCount)
{
    TempFolder program;
    fs::create_directory(program.path() / "twl.dat");

    const auto module = startUp(program.folder(), "");

    EXPECT_EQ(module.AppPath, program.folder() + kSeparator);
    EXPECT_TRUE(fs::is_directory(program.path() / "twl.dat"));
    EXPECT_TRUE(fs::is_empty(program.path() / "twl.dat"));
}
