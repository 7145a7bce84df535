// What start-up asks of names and folders, on every platform.

#include "persist/folders.h"

#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tintwell::persist {
namespace {

using test::kSeparator;
using test::listing;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

// A file and a folder both take a name. A name below a folder that does not exist is free, so a
// missing parent must not be read as a failed look-up that counts as taken.
TEST(NameTakenTest, AnythingOfThatNameTakesIt)
{
    TempFolder folder;
    writeBytes(folder.path() / "file", "x");
    fs::create_directory(folder.path() / "folder");
    const struct
    {
        const char *name;
        bool taken;
    } cases[] = {
        { "file", true }, { "folder", true }, { "missing", false }, { "missing/deeper", false }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameTaken(folder.file(c.name)), c.taken);
    }
}

TEST(CreateFoldersTest, MakesEveryMissingFolderOnTheWayAndFindsOneThatIsThere)
{
    TempFolder home;
    const fs::path config = home.path() / "a" / "b" / "tintwell";
    // The trailing separator marks the whole text as a folder's name; the other tests here pass
    // folders in the same form.
    const std::string named = test::utf8(config) + kSeparator;
    EXPECT_TRUE(createFolders(named));
    EXPECT_TRUE(fs::is_directory(config));
    // True means that the folder is there afterwards, not that this call made it.
    EXPECT_TRUE(createFolders(named)) << "made already";
}

TEST(CreateFoldersTest, AFileInTheWayIsNoFolder)
{
    TempFolder home;
    writeBytes(home.path() / "file", "x");
    // The file stands once as the last folder asked for and once as a parent on the way to it.
    for (const char *name : { "file", "file/tintwell" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(createFolders(home.file(name) + kSeparator));
    }
    EXPECT_TRUE(fs::is_regular_file(home.path() / "file"));
}

TEST(EnterFolderTest, EntersAFolderAndStaysWhereItWasWhenItCannot)
{
    // The current directory belongs to the whole process, so it is noted here and put back at the
    // end for the tests that follow.
    const fs::path before = fs::current_path();
    TempFolder folder;
    enterFolder(folder.folder() + kSeparator);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.path()));
    // A failed entry must leave the process in the folder entered before, not back in the starting
    // one.
    enterFolder(folder.file("missing") + kSeparator);
    EXPECT_TRUE(fs::equivalent(fs::current_path(), folder.path()));
    // Left before the folder goes, which a current directory could not on Windows.
    fs::current_path(before);
}

TEST(NewFileInFolderTest, TheProbeAndTheCheckWithoutOneAgreeAndLeaveNothing)
{
    TempFolder folder;
    writeBytes(folder.path() / "file", "x");
    fs::create_directory(folder.path() / "empty");
    const struct
    {
        const char *name;
        bool allowed;
    } cases[] = { { "empty", true }, { "missing", false }, { "file", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string named = folder.file(c.name) + kSeparator;
        EXPECT_EQ(mayCreateFileIn(named), c.allowed);
        EXPECT_EQ(canCreateFileIn(named), c.allowed);
    }
    EXPECT_EQ(listing(folder.path() / "empty"), "") << "the probe is removed";
    // Asking about the missing folder must not have made it, nor may a probe be left beside the
    // two entries.
    EXPECT_EQ(listing(folder.path()), "empty\nfile\n");
}

} // namespace
} // namespace tintwell::persist
