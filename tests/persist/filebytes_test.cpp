/*
 * Exercises reading a file and replacing it whole, each test inside its own TempFolder. A typical
 * test saves through the code under test, reads the result back with the separate readBytes
 * helper, then compares the folder listing so that a stray scratch file would show. A save reports
 * success as std::nullopt and failure as a SaveError.
 */
#include "persist/filebytes.h"

#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tintwell::persist {
namespace {

using test::listing;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

TEST(ReadFileBytesTest, TellsMissingFromUnreadable)
{
    TempFolder folder;
    std::string bytes = "stale";
    EXPECT_EQ(readFileBytes(folder.file("none"), bytes), ReadResult::Missing);
    // A missing parent folder counts as Missing too, just like a missing file.
    EXPECT_EQ(readFileBytes(folder.file("none/deeper"), bytes), ReadResult::Missing);
    // The folder itself exists but has no bytes to read, so this is Failed and not Missing.
    EXPECT_EQ(readFileBytes(folder.path().string(), bytes), ReadResult::Failed);
    // The earlier "stale" must be gone, so a caller can't mistake old content for the file's.
    EXPECT_TRUE(bytes.empty());

    const std::string big(100000, 'z');
    writeBytes(folder.file("big"), big);
    EXPECT_EQ(readFileBytes(folder.file("big"), bytes), ReadResult::Read);
    EXPECT_EQ(bytes, big);
}

TEST(ReplaceFileBytesTest, FolderNamedOutsideAsciiIsReachedThroughUtf8)
{
    // The program names its files in UTF-8; a user's folder often has letters beyond ASCII.
    TempFolder folder;
    // The escape \xa4 ends at the h because h is no hex digit; a letter from a to f there would be
    // taken into it.
    const fs::path named = folder.path() / test::pathOf("Farbw\xc3\xa4hler \xe8\x89\xb2");
    fs::create_directory(named);
    const std::string file = test::utf8(named / "twl.ini");

    ASSERT_EQ(replaceFileBytes(file, "[Properties]\r\n"), std::nullopt);
    EXPECT_EQ(readBytes(named / "twl.ini"), "[Properties]\r\n");
    std::string bytes;
    EXPECT_EQ(readFileBytes(file, bytes), ReadResult::Read);
    EXPECT_EQ(bytes, "[Properties]\r\n");
    EXPECT_EQ(listing(named), "twl.ini\n");
}

TEST(ReplaceFileBytesTest, ReplacesAndLeavesNothingBehind)
{
    TempFolder folder;
    const std::string path = folder.file("twl.dat");
    // The lengths go 7, 0, 27, so the file both shrinks and grows, and a tail left from longer
    // content would show.
    for (const char *bytes : { "first\r\n", "", "a much longer second text\r\n" }) {
        for (const Durability durability : { Durability::Synced, Durability::Deferred }) {
            ASSERT_EQ(replaceFileBytes(path, bytes, durability), std::nullopt);
            EXPECT_EQ(readBytes(path), bytes);
            EXPECT_EQ(listing(folder.path()), "twl.dat\n");
        }
    }
}

TEST(ReplaceFilePiecesTest, WritesThePiecesInTheirOrder)
{
    // More pieces than one gathered write of the system takes, empty ones among them, and
    // pieces of a large stretch beside pieces of one byte.
    const std::string large(1 << 20, 'x');
    std::vector<std::string> numbers;
    for (int i = 0; i < 3000; ++i)
        numbers.push_back(std::to_string(i));
    std::vector<std::string_view> pieces = { large, "" };
    std::string expected = large;
    // The views point into the strings of numbers, so that vector must be complete first: growing
    // it later could leave them dangling. The list ends up with 2 + 3 * 3000 + 1 = 9003 pieces.
    for (const std::string &number : numbers) {
        pieces.insert(pieces.end(), { number, "", "\r\n" });
        expected += number + "\r\n";
    }
    pieces.push_back(large);
    expected += large;

    TempFolder folder;
    const std::string path = folder.file("twl.ini");
    writeBytes(path, "old");
    ASSERT_EQ(replaceFilePieces(path, pieces), std::nullopt);
    EXPECT_EQ(readBytes(path), expected);
    // No pieces at all still replaces the file, leaving it empty rather than untouched or removed.
    ASSERT_EQ(replaceFilePieces(path, {}), std::nullopt);
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(listing(folder.path()), "twl.ini\n");
}

TEST(ReplaceFileBytesTest, MissingFolderIsNotCreated)
{
    TempFolder folder;
    const std::optional<SaveError> error = replaceFileBytes(folder.file("none/twl.ini"), "new");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, folder.file("none/twl.ini"));
    EXPECT_FALSE(error->reason.empty());
    EXPECT_EQ(listing(folder.path()), "");
}

TEST(ReplaceFileBytesTest, RefusesADirectory)
{
    TempFolder folder;
    fs::create_directory(folder.path() / "twl.dat");
    EXPECT_EQ(replaceFileBytes(folder.file("twl.dat"), "new"),
              (SaveError { folder.file("twl.dat"), kNotRegularReason }));
    // The listing shows just names, so this check is what tells the folder from a file put in its
    // place.
    EXPECT_TRUE(fs::is_directory(folder.path() / "twl.dat"));
    EXPECT_EQ(listing(folder.path()), "twl.dat\n");
}

} // namespace
} // namespace tintwell::persist
