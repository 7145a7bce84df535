/*
 * Checks how four clip format texts travel to and from a file that holds one text per line. The
 * table of raw byte strings goes straight to readClipFormatText, while the other tests run
 * saveClipFormat and loadClipFormat on a file in a temporary folder and compare its exact bytes.
 * Texts are stored without escaping, so line ends are the only structure the file has. The
 * shared-save tests also hand saveClipFormat the texts as they were loaded, which lets it merge
 * this run's changes into what the file holds now.
 */
#include "persist/clipformatfile.h"

#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace tintwell::persist {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

struct ReadCase
{
    // Ends up in the test's name, so it must be unique within the table and free of spaces and
    // punctuation.
    const char *name;
    // A std::string rather than a C string, because one case carries a NUL byte that would
    // otherwise cut the input short.
    std::string bytes;
    ClipTexts expected; ///< starting from texts "a", "b", "c", "d"
};

class ReadClipFormatTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadClipFormatTest, SplitsLinesAndKeepsTextsWithoutOne)
{
    // Four different letters show which texts were touched: one that no line reached keeps its
    // letter, while one set by an empty line becomes empty.
    ClipTexts texts { "a", "b", "c", "d" };
    readClipFormatText(GetParam().bytes, texts);
    EXPECT_EQ(texts, GetParam().expected);
}

// CRLF, a lone LF and a lone CR each end one line, and a CR pairs only with an LF right after it.
// So "1\r\r\n3\r\n" is "1", an empty line and "3", and "1\n\r3" gives the same three. A line end
// at the very end opens no further line: "1\r" leaves "b" alone. The NUL case passes its length,
// 5, since the literal would otherwise stop after "x".
INSTANTIATE_TEST_SUITE_P(
        Cases, ReadClipFormatTest,
        ::testing::Values(
                ReadCase { "EmptyFileReadsNothing", "", { "a", "b", "c", "d" } },
                ReadCase { "FourEmptyLines", "\r\n\r\n\r\n\r\n", { "", "", "", "" } },
                ReadCase { "FourLines", "#\r\n, \r\n, \r\n;\r\n", { "#", ", ", ", ", ";" } },
                ReadCase { "VerbatimSpacesCommasQuotes",
                           " rgb(\r\n\", \"\r\n,\t\r\n) \r\n",
                           { " rgb(", "\", \"", ",\t", ") " } },
                ReadCase { "LastLineWithoutLineEnd",
                           "1\r\n2\r\n3\r\nfour",
                           { "1", "2", "3", "four" } },
                ReadCase { "FewerLinesKeepTheRest", "1\r\n2\r\n", { "1", "2", "c", "d" } },
                ReadCase {
                        "MoreLinesIgnored", "1\r\n2\r\n3\r\n4\r\n5\r\n", { "1", "2", "3", "4" } },
                ReadCase { "LoneLfEndsALine", "1\n2\r\n3\n4", { "1", "2", "3", "4" } },
                ReadCase { "LoneCrEndsALine", "1\r2\r3\r4\r", { "1", "2", "3", "4" } },
                ReadCase { "CrThenCrLfIsAnEmptyLine", "1\r\r\n3\r\n", { "1", "", "3", "d" } },
                ReadCase { "LfThenCrIsTwoLineEnds", "1\n\r3", { "1", "", "3", "d" } },
                ReadCase { "FinalCrEndsTheFile", "1\r", { "1", "b", "c", "d" } },
                ReadCase { "NulIsAnOrdinaryByte",
                           std::string("x\0y\r\n", 5),
                           { std::string("x\0y", 3), "b", "c", "d" } }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(ClipFormatFileTest, SaveWritesExactlyTheFourTexts)
{
    TempFolder folder;
    const std::string dat = folder.file("twl.dat");
    clip::ClipSettings clip;
    ASSERT_EQ(saveClipFormat(dat, clip), std::nullopt);
    // Even an empty text gets its line end. A file of no bytes would read as no lines at all and
    // leave the loader's old texts standing.
    EXPECT_EQ(readBytes(dat), "\r\n\r\n\r\n\r\n");

    clip.ClipFormat = { "#", ", ", ", \"", "\" " };
    ASSERT_EQ(saveClipFormat(dat, clip), std::nullopt);
    EXPECT_EQ(readBytes(dat), "#\r\n, \r\n, \"\r\n\" \r\n");
    // The folder holds nothing but the file, so neither save left a temporary file behind.
    EXPECT_EQ(test::listing(folder.path()), "twl.dat\n");
}

TEST(ClipFormatFileTest, TextsRoundTrip)
{
    TempFolder folder;
    const std::string dat = folder.file("twl.dat");
    clip::ClipSettings saved;
    // The outer spaces catch trimming on either side, and the commas catch any use of a comma as a
    // separator.
    saved.ClipFormat = { " rgb( ", ", ", ",", " )" };
    ASSERT_EQ(saveClipFormat(dat, saved), std::nullopt);
    clip::ClipSettings loaded;
    loadClipFormat(dat, loaded);
    EXPECT_EQ(loaded.ClipFormat, saved.ClipFormat);
}

TEST(ClipFormatFileTest, LineBreakInATextShiftsTheLaterTexts)
{
    TempFolder folder;
    const std::string dat = folder.file("twl.dat");
    clip::ClipSettings saved;
    saved.ClipFormat = { "a\r\nb", "c", "d", "e" };
    ASSERT_EQ(saveClipFormat(dat, saved), std::nullopt);
    // Four texts have become five lines. The load takes the first four, so "b" moves into the
    // second text and "e" is lost.
    EXPECT_EQ(readBytes(dat), "a\r\nb\r\nc\r\nd\r\ne\r\n");
    clip::ClipSettings loaded;
    loadClipFormat(dat, loaded);
    EXPECT_EQ(loaded.ClipFormat, (ClipTexts { "a", "b", "c", "d" }));
}

TEST(ClipFormatFileTest, MissingFileLeavesTheTexts)
{
    TempFolder folder;
    clip::ClipSettings clip;
    // Filled beforehand, so that a load which cleared the texts for want of a file would show.
    clip.ClipFormat = { "1", "2", "3", "4" };
    loadClipFormat(folder.file("twl.dat"), clip);
    EXPECT_EQ(clip.ClipFormat, (ClipTexts { "1", "2", "3", "4" }));
}

TEST(ClipFormatFileTest, HandWrittenWindowsFile)
{
    TempFolder folder;
    const std::string dat = folder.file("twl.dat");
    // Quotes neither group nor get stripped: the second line is the four characters quote, comma,
    // space, quote, and comes back as such.
    writeBytes(dat, "\"#\r\n\", \"\r\n, \r\n;\r\n");
    clip::ClipSettings clip;
    loadClipFormat(dat, clip);
    EXPECT_EQ(clip.ClipFormat, (ClipTexts { "\"#", "\", \"", ", ", ";" }));
}

struct SharedSaveCase
{
    const char *name;
    std::string fileNow; ///< what the file holds at the close, after another copy's save
    ClipTexts mine; ///< this run's texts; it loaded "<", ",", ",", ">"
    std::string expected; ///< the file after the save
};

class SharedClipFormatTest : public ::testing::TestWithParam<SharedSaveCase>
{
};

// A text equal to its loaded value counts as unchanged and yields to the line now in the file; a
// differing one replaces that line. With "(", ";", ";", ")" in the file and only "<" changed to
// "#", the result is "#", ";", ";", ")".
TEST_P(SharedClipFormatTest, WritesOnlyTheLinesThisRunChanged)
{
    TempFolder folder;
    const std::string dat = folder.file("twl.dat");
    writeBytes(dat, GetParam().fileNow);
    clip::ClipSettings clip;
    clip.ClipFormat = GetParam().mine;
    ASSERT_EQ(saveClipFormat(dat, clip, { "<", ",", ",", ">" }), std::nullopt);
    EXPECT_EQ(readBytes(dat), GetParam().expected);
}

// The last two cases have no changed text but still cause a write. Where the file has only "(",
// that line stays and the missing three come from this run's texts; where the lines end in LF, the
// same texts are written again with CRLF.
INSTANTIATE_TEST_SUITE_P(Cases, SharedClipFormatTest,
                         ::testing::Values(SharedSaveCase { "UnchangedKeepsTheOtherCopysFile",
                                                            "(\r\n;\r\n;\r\n)\r\n",
                                                            { "<", ",", ",", ">" },
                                                            "(\r\n;\r\n;\r\n)\r\n" },
                                           SharedSaveCase { "AChangedLineReplacesOnlyItsOwn",
                                                            "(\r\n;\r\n;\r\n)\r\n",
                                                            { "#", ",", ",", ">" },
                                                            "#\r\n;\r\n;\r\n)\r\n" },
                                           SharedSaveCase {
                                                   "UnchangedButLinesMissingIsWrittenWhole",
                                                   "(\r\n",
                                                   { "<", ",", ",", ">" },
                                                   "(\r\n,\r\n,\r\n>\r\n" },
                                           SharedSaveCase { "UnchangedLfEndedIsWrittenWithCrLf",
                                                            "<\n,\n,\n>\n",
                                                            { "<", ",", ",", ">" },
                                                            "<\r\n,\r\n,\r\n>\r\n" }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClipFormatFileTest, AMissingFileIsWrittenWholeEvenUnchanged)
{
    // Start-up makes the file; a run that finds it gone at the close writes it again.
    TempFolder folder;
    const std::string dat = folder.file("twl.dat");
    clip::ClipSettings clip;
    // The loaded texts equal the current ones, so only the file's absence can cause this write.
    ASSERT_EQ(saveClipFormat(dat, clip, { "", "", "", "" }), std::nullopt);
    EXPECT_EQ(readBytes(dat), "\r\n\r\n\r\n\r\n");
}

} // namespace
} // namespace tintwell::persist
