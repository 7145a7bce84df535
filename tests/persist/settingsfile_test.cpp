/*
 * Checks SettingsFile and the two cut helpers against real files, comparing returned strings and
 * whole file contents byte for byte. Most checks are table rows: a test body puts the starting
 * bytes in a fresh temporary folder, runs one read or one write, and compares the outcome with the
 * row. Writes are judged only after save(), by reading the file back from disk. The rows' starting
 * files are also handed out by a function at the end, so a new row with a starting file changes
 * that list too.
 */
#include "persist/settingsfile.h"

#include "tests/persist/fixtures.h"
#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tintwell::persist {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// One read: the starting file, the three arguments of ReadSetting and the string it must return.
// The expected text is spelled out even when it equals the default, because the default itself is
// sometimes cut.
struct ReadCase
{
    const char *name;
    std::optional<std::string> file; ///< nothing: no file at all
    std::string section;
    std::string key;
    std::string defaultValue;
    std::string expected;
};

class ReadSettingTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadSettingTest, ReturnsWhatTheFileAndDefaultGive)
{
    const ReadCase &c = GetParam();
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    // Tests whether the optional holds a value, not whether the text is empty: a row with "" would
    // create an empty file, while std::nullopt leaves the path without one.
    if (c.file)
        writeBytes(ini, *c.file);
    EXPECT_EQ(SettingsFile(ini).ReadSetting(c.section, c.key, c.defaultValue), c.expected);
}

// Longer than the 254 characters that a read returns at most. It has to stand above the table,
// since objects in one source file are initialised in order of definition and the rows copy it.
const std::string k300(300, 'x');

// The rows fix the order of the cutting rules. The limit of 254 comes before the cut at a space:
// with 260 x's and then " tail", the space lies past the limit and 254 x's come back. A default is
// treated differently by cause: for a missing key it is cut like a value ("two words" gives
// "two"), but for a key present with an empty value it comes back whole. The row with a NUL passes
// the length 14, because building the string from the literal alone would stop at the NUL.
const ReadCase kReadCases[] = {
    // What the settings rely on.
    ReadCase { "MissingFile", std::nullopt, "Properties", "Left", "-1", "-1" },
    ReadCase { "MissingSection", "[Other]\r\nLeft=5\r\n", "Properties", "Left", "-1", "-1" },
    ReadCase { "MissingKey", "[Properties]\r\nTop=5\r\n", "Properties", "Left", "-1", "-1" },
    ReadCase { "EmptyValueGivesDefault", "[Properties]\r\nLeft=\r\n", "Properties", "Left", "-1",
               "-1" },
    ReadCase { "ValueCutAtSpace", "[Properties]\r\nCScale=dec hex\r\n", "Properties", "CScale",
               "hex", "dec" },
    ReadCase { "ColourWithComment", "[Properties]\r\nBackPal=a0B1c2 my colour\r\n", "Properties",
               "BackPal", "808080", "a0B1c2" },
    ReadCase { "LongValueCutTo254", "[P]\r\nK=" + k300 + "\r\n", "P", "K", "d",
               std::string(254, 'x') },
    ReadCase { "LongValueThenSpace", "[P]\r\nK=" + std::string(250, 'x') + " tail\r\n", "P", "K",
               "d", std::string(250, 'x') },
    ReadCase { "SpaceBeyond254NeverSeen", "[P]\r\nK=" + std::string(260, 'x') + " tail\r\n", "P",
               "K", "d", std::string(254, 'x') },
    ReadCase { "TwoWordDefaultKeyMissingIsCut", "[P]\r\n", "P", "K", "two words", "two" },
    ReadCase { "TwoWordDefaultKeyEmptyIsWhole", "[P]\r\nK=\r\n", "P", "K", "two words",
               "two words" },
    ReadCase { "EmptyDefaultKeyMissing", "[P]\r\n", "P", "K", "", "" },
    ReadCase { "LongDefaultKeyMissingCutTo254", std::nullopt, "P", "K", k300,
               std::string(254, 'x') },
    ReadCase { "LongDefaultKeyEmptyWhole", "[P]\r\nK=\r\n", "P", "K", k300, k300 },
    ReadCase { "NulInValueEndsIt", std::string("[P]\r\nK=ab\0cd\r\n", 14), "P", "K", "d", "ab" },
    // A file written on Windows, or by hand.
    ReadCase { "SectionNameAnyCase", "[pROPERTIES]\r\nLeft=7\r\n", "Properties", "Left", "-1",
               "7" },
    ReadCase { "KeyNameAnyCase", "[Properties]\r\nLEFT=7\r\n", "Properties", "Left", "-1", "7" },
    ReadCase { "BlanksAroundEqualsAndValue", "[Properties]\r\n  Left \t=  7 \t\r\n", "Properties",
               "Left", "-1", "7" },
    ReadCase { "BlanksInsideSectionBrackets", "[ Properties ]\r\nLeft=7\r\n", "Properties", "Left",
               "-1", "7" },
    ReadCase { "QuotedValueLosesQuotes", "[Properties]\r\nCScale=\"dec\"\r\n", "Properties",
               "CScale", "hex", "dec" },
    ReadCase { "QuotedValueWithSpaceIsCut", "[Properties]\r\nCScale=\"dec hex\"\r\n", "Properties",
               "CScale", "hex", "dec" },
    ReadCase { "EmptyQuotesGiveDefault", "[Properties]\r\nCScale=\"\"\r\n", "Properties", "CScale",
               "hex", "hex" },
    ReadCase { "UnmatchedQuoteKept", "[Properties]\r\nCScale=\"dec\r\n", "Properties", "CScale",
               "hex", "\"dec" },
    ReadCase { "CommentLineIgnored", "[Properties]\r\n;Left=9\r\n  ; Left=8\r\n", "Properties",
               "Left", "-1", "-1" },
    ReadCase { "FirstDuplicateKeyWins", "[Properties]\r\nLeft=1\r\nLeft=2\r\n", "Properties",
               "Left", "-1", "1" },
    ReadCase { "FirstDuplicateSectionWins", "[Properties]\r\nTop=1\r\n[Properties]\r\nLeft=2\r\n",
               "Properties", "Left", "-1", "-1" },
    ReadCase { "KeyOfAnotherSectionNotSeen", "[Properties]\r\n[Other]\r\nLeft=2\r\n", "Properties",
               "Left", "-1", "-1" },
    ReadCase { "KeyBeforeAnySectionNotSeen", "Left=2\r\n[Properties]\r\n", "Properties", "Left",
               "-1", "-1" },
    ReadCase { "LfLineEnds", "[Properties]\nTop=3\nLeft=4\n", "Properties", "Left", "-1", "4" },
    ReadCase { "LastLineWithoutLineEnd", "[Properties]\r\nLeft=4", "Properties", "Left", "-1",
               "4" },
    ReadCase { "ByteOrderMarkSkipped", "\xEF\xBB\xBF[Properties]\r\nLeft=4\r\n", "Properties",
               "Left", "-1", "4" },
    ReadCase { "LineWithoutEqualsIsNoKey", "[Properties]\r\nLeft\r\nLeft=5\r\n", "Properties",
               "Left", "-1", "5" },
    ReadCase { "EqualsInValueKept", "[P]\r\nK=a=b\r\n", "P", "K", "d", "a=b" },
};

// The row's name becomes the last part of the test name, so it must be unique within the table and
// use only letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, ReadSettingTest, ::testing::ValuesIn(kReadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A plain TEST can share the suite name with the table tests, as those are registered under the
// prefix "Cases/".
TEST(ReadSettingTest, DirectoryInPlaceOfTheFileGivesTheDefault)
{
    TempFolder folder;
    // The path exists but holds no readable text, and the read must treat that like a missing file
    // instead of failing.
    std::filesystem::create_directory(folder.file("twl.ini"));
    EXPECT_EQ(SettingsFile(folder.file("twl.ini")).ReadSetting("Properties", "Left", "-1"), "-1");
}

// One write and the complete file expected after it, so a stray change to another line, blank or
// line end fails the row as well.
struct WriteCase
{
    const char *name;
    std::optional<std::string> before; ///< nothing: no file yet
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class WriteSettingTest : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteSettingTest, ChangesOnlyTheKeysLine)
{
    const WriteCase &c = GetParam();
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    if (c.before)
        writeBytes(ini, *c.before);
    SettingsFile file(ini);
    file.WriteSetting(c.section, c.key, c.value);
    // Rows whose write is refused expect success here too: the refusal shows only in the unchanged
    // bytes, not as an error from save().
    EXPECT_EQ(file.save(), std::nullopt);
    EXPECT_EQ(readBytes(ini), c.after);
    EXPECT_EQ(test::listing(folder.path()), "twl.ini\n") << "no temporary file left behind";
}

// A hand-edited file: LF ends, a comment, blank lines, names in any case, a key the program
// does not know and a second section.
const std::string kHandEdited = "; my colours\n"
                                "[properties]\n"
                                "  left = 40\n"
                                "Unknown=keep me\n"
                                "\n"
                                "[UserPalette]\n"
                                "000=FF0000\n";

// A replaced line keeps the file's spelling of the key and its own line end, but loses its indent
// and the blanks around "=": "  left = 40\n" set to 93 becomes "left=93\n". An added line ends in
// CRLF even in a file with LF ends. It goes after the section's last key line, before a trailing
// blank line, or straight after the header when the section has no key, and so above a comment
// there. Line breaks in a value, "=" in a key and "]" in a section name are refused, since they
// would change the file's structure.
const WriteCase kWriteCases[] = {
    WriteCase { "CreatesFileAndSection", std::nullopt, "Properties", "Left", "40",
                "[Properties]\r\nLeft=40\r\n" },
    WriteCase { "ReplacesValueInPlace", kHandEdited, "Properties", "Left", "93",
                "; my colours\n[properties]\nleft=93\nUnknown=keep me\n\n"
                "[UserPalette]\n000=FF0000\n" },
    WriteCase { "AddsKeyAtEndOfItsSection", kHandEdited, "Properties", "Top", "5",
                "; my colours\n[properties]\n  left = 40\nUnknown=keep me\nTop=5\r\n\n"
                "[UserPalette]\n000=FF0000\n" },
    WriteCase { "AddsKeyToLastSection", kHandEdited, "UserPalette", "001", "00FF00",
                kHandEdited + "001=00FF00\r\n" },
    WriteCase { "AddsKeyRightAfterEmptySectionHeader", "[Properties]\r\n[B]\r\n", "Properties",
                "Left", "1", "[Properties]\r\nLeft=1\r\n[B]\r\n" },
    WriteCase { "AddsSectionAtEnd", "[Properties]\r\nLeft=40\r\n", "UserPalette", "000", "FFFFFF",
                "[Properties]\r\nLeft=40\r\n[UserPalette]\r\n000=FFFFFF\r\n" },
    WriteCase { "EndsAnUnfinishedLastLineFirst", "[Properties]\r\nLeft=40", "Properties", "Top",
                "2", "[Properties]\r\nLeft=40\r\nTop=2\r\n" },
    WriteCase { "ReplacesUnfinishedLastLine", "[Properties]\r\nLeft=40", "Properties", "Left", "2",
                "[Properties]\r\nLeft=2" },
    WriteCase { "WritesFirstOfDuplicates",
                "[Properties]\r\nLeft=1\r\nLeft=2\r\n[Properties]\r\nLeft=3\r\n", "Properties",
                "LEFT", "9", "[Properties]\r\nLeft=9\r\nLeft=2\r\n[Properties]\r\nLeft=3\r\n" },
    WriteCase { "CommentedKeyIsNotTheKey", "[Properties]\r\n;Left=1\r\n", "Properties", "Left", "9",
                "[Properties]\r\nLeft=9\r\n;Left=1\r\n" },
    WriteCase { "EmptyValueStored", "[Properties]\r\nLeft=40\r\n", "Properties", "Left", "",
                "[Properties]\r\nLeft=\r\n" },
    WriteCase { "ValueStoredVerbatim", std::nullopt, "Properties", "CScale", " dec \"hex\" ",
                "[Properties]\r\nCScale= dec \"hex\" \r\n" },
    WriteCase { "LineBreakInValueRefused", "[Properties]\r\nLeft=40\r\n", "Properties", "Left",
                "1\r\n[Evil]", "[Properties]\r\nLeft=40\r\n" },
    WriteCase { "EqualsInKeyRefused", "[P]\r\n", "P", "a=b", "1", "[P]\r\n" },
    WriteCase { "BracketInSectionRefused", "[P]\r\n", "P]x", "k", "1", "[P]\r\n" },
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteSettingTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Storing is verbatim and the reading rules apply later: "dec hex" is saved whole but read as
// "dec", and a stored empty value reads as the default.
TEST(WriteSettingTest, ValuesReadBackAsTheRulesSay)
{
    TempFolder folder;
    SettingsFile file(folder.file("twl.ini"));
    file.WriteSetting("Properties", "CScale", "dec hex");
    file.WriteSetting("Properties", "Left", "");
    ASSERT_EQ(file.save(), std::nullopt);
    // A second object has to load the file from disk, so the reads below can't be answered from
    // what the first one holds in memory.
    const SettingsFile again(folder.file("twl.ini"));
    EXPECT_EQ(again.ReadSetting("Properties", "CScale", "hex"), "dec");
    EXPECT_EQ(again.ReadSetting("Properties", "Left", "-1"), "-1");
}

TEST(WriteSettingTest, NothingReplacesAFileThatCannotBeRead)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    std::filesystem::create_directory(ini);
    SettingsFile file(ini);
    file.WriteSetting("Properties", "Left", "1");
    // The parentheses around SaveError are needed: the preprocessor doesn't treat braces as
    // grouping, so the comma inside would split the macro's arguments.
    EXPECT_EQ(file.save(), (SaveError { ini, kNotRegularReason }));
    EXPECT_TRUE(std::filesystem::is_directory(ini));
}

// One text with the result of each cut, both taken from the same original.
struct CutCase
{
    const char *name;
    std::string text;
    std::string atNul;
    std::string atSpace;
};

class CutTest : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutTest, KeepsTheTextBeforeTheCharacter)
{
    // The cuts are independent, not chained: "a b\0c" gives "a b" at the NUL and "a" at the space,
    // while "a\0b c" keeps its NUL when cut at the space.
    EXPECT_EQ(CutAtNul(GetParam().text), GetParam().atNul);
    EXPECT_EQ(CutAtSpace(GetParam().text), GetParam().atSpace);
}

// Texts with a NUL inside carry an explicit length, or the string would end at the first NUL and
// the row would test something shorter.
INSTANTIATE_TEST_SUITE_P(
        Cases, CutTest,
        ::testing::Values(
                CutCase { "Empty", "", "", "" }, CutCase { "NeitherInside", "abc", "abc", "abc" },
                CutCase { "FirstCharacter", std::string("\0 x", 3), "", std::string("\0", 1) },
                CutCase { "NulBeforeSpace", std::string("a\0b c", 5), "a", std::string("a\0b", 3) },
                CutCase { "SpaceBeforeNul", std::string("a b\0c", 5), "a b", "a" },
                CutCase { "OnlyTheFirstCounts", "a b c", "a b c", "a" }),
        [](const auto &info) { return std::string(info.param.name); });

// Only a run of plain spaces at the very end of the file is dropped. Text after the spaces, or a
// tab before them, keeps the whole tail: "\t " survives with its space. The last line's end stays
// as it was, so "Left=7" followed by six spaces is saved as "Left=8" with no line break.
TEST(SettingsFileSaveTest, DropsTheSpacesAKilledRewriteInPlaceLeftAndNothingElse)
{
    const struct
    {
        const char *name;
        std::string file;
        std::string saved;
    } cases[] = {
        { "SpacesAfterTheLastLine", "[Properties]\r\nLeft=7\r\n      ",
          "[Properties]\r\nLeft=8\r\n" },
        { "SpacesAfterALastLineWithoutEnd", "[Properties]\r\nLeft=7      ",
          "[Properties]\r\nLeft=8" },
        { "ACommentOfTheUsersLast", "[Properties]\r\nLeft=7\r\n ; mine",
          "[Properties]\r\nLeft=8\r\n ; mine" },
        { "TabsAreTheUsers", "[Properties]\r\nLeft=7\r\n\t ", "[Properties]\r\nLeft=8\r\n\t " },
    };
    for (const auto &c : cases) {
        // The cases share one test, so this puts the row's name into a failure message.
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string ini = folder.file("twl.ini");
        writeBytes(ini, c.file);
        SettingsFile file(ini);
        // The leftover spaces must not disturb reading either, even where they directly follow the
        // value.
        EXPECT_EQ(file.ReadSetting("Properties", "Left", "-1"), "7");
        file.WriteSetting("Properties", "Left", "8");
        ASSERT_EQ(file.save(), std::nullopt);
        EXPECT_EQ(readBytes(ini), c.saved);
    }
}

} // namespace

// Stands outside the unnamed namespace so that other source files can link to it. It returns
// copies, read rows first, and repeats a text that several rows share. Call it only once main has
// started: the tables are filled during static initialisation, whose order across source files is
// not fixed.
std::vector<std::string> settingsFileFixtures()
{
    std::vector<std::string> files;
    for (const ReadCase &c : kReadCases) {
        // Rows that start without a file have no text to give and are passed over.
        if (c.file)
            files.push_back(*c.file);
    }
    for (const WriteCase &c : kWriteCases) {
        if (c.before)
            files.push_back(*c.before);
    }
    return files;
}

} // namespace tintwell::persist
