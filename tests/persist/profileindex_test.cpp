// The index and the one-pass edits against the line-by-line functions of profiletext.h: every
// look-up must find what findProfileValue finds, and every run of writes must give the bytes
// that applyProfileValue gives one write at a time.

#include "persist/iniline.h"
#include "persist/profileedits.h"
#include "persist/profileindex.h"
#include "persist/profiletext.h"
#include "tests/persist/fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tintwell::persist {
namespace {

using namespace std::string_literals;

/// Texts the settings tests do not already hold: where a section or a key hides, and the line
/// ends that a file copied between systems mixes.
const std::vector<std::pair<std::string, std::string>> kOddTexts = {
    { "KeyInLaterDuplicateSection", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nk=3\r\nx=4\r\n" },
    { "DuplicateKeysAndSections", "[P]\r\nk=1\r\nK=2\r\n[p]\r\nk=3\r\n[P]\r\nj=4\r\n" },
    { "NamesInEveryCase", "[pRoPeRtIeS]\r\nLEFT=1\r\nleft=2\r\n[USERPALETTE]\r\n000=ABCDEF\r\n" },
    { "CrLfAndLfMixed", "[A]\nk=1\r\n[B]\r\nk=2\nj=3\r\n\n[C]\r\nk=4" },
    { "LoneCrInsideLines", "[A]\rk=1\r\n[B]\r\r\nk=2\r\r\nj=3\r" },
    { "BlanksAndCommentsAtSectionEnd", "[A]\r\nk=1\r\n\r\n; note\r\n  \r\n[B]\r\n; only\r\n" },
    { "IndentedHeadersAndTabs", "  [A]\r\n\tk = 1\r\n \t[ B ]  \r\nk\t=\t\"2\"\r\n" },
    { "BracketsThatAreNoHeaders", "[A]\r\nk=[B]\r\nx [B]\r\n\r[B]\r\n;[B]\r\n[B]\r\nk=2\r\n" },
    { "HeaderWithoutClosingBracket", "[A\r\nk=1\r\n[B]x]\r\nk=2\r\n[]\r\nk=3\r\n" },
    { "EntriesBeforeAnySection", "k=0\r\n=x\r\n[A]\r\n=y\r\nk=1\r\n" },
    { "OtherLinesCountAsSectionLines", "[A]\r\nk=1\r\nno equals sign\r\n\r\n[B]\r\n" },
    { "ByteOrderMarkThenHeader", "\xEF\xBB\xBF[A]\r\nk=1" },
    { "ByteOrderMarkThenBlanks", "\xEF\xBB\xBF  [A]\nk=1\n" },
    { "ByteOrderMarkAlone", "\xEF\xBB\xBF" },
    { "TwoByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\r\nk=1\r\n" },
    { "Empty", "" },
    { "OnlyLineEnds", "\r\n\n\r\n" },
    { "LastLineIsHeader", "[A]\r\nk=1\r\n[B]" },
    { "LastLineIsEntryWithCr", "[A]\r\nk=1\r" },
    { "NulBytes", "[A]\r\nk=a\0b\r\n[\0]\r\n\0=1\r\n"s },
};

/// A long text where brackets that are no headers, and headers of one name again and again,
/// must neither be taken for sections nor end the first one early.
std::string manyHeadersOfOneName()
{
    std::string text = "[Keep]\r\nk=1\r\nnote=see [Keep]\r\n";
    for (int i = 0; i < 500; ++i)
        text += "  [keep]\r\nk=" + std::to_string(i) + "\r\nx=[Keep]\r\n[Other]\r\n";
    return text;
}

std::vector<std::string> everyText()
{
    std::vector<std::string> texts = settingsFileFixtures();
    for (const auto &[name, text] : kOddTexts)
        texts.push_back(text);
    texts.push_back(manyHeadersOfOneName());
    return texts;
}

std::string changeCase(std::string_view name, bool upper)
{
    std::string changed(name);
    for (char &c : changed) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return changed;
}

/// The names to look up in a text: every section and key it holds, spelled as it spells them,
/// in other cases and with blanks around, and names it lacks.
std::vector<std::pair<std::string, std::string>> lookUps(std::string_view text)
{
    std::set<std::string> sections = { "Properties", "UserPalette", "A", "Missing", "" };
    std::set<std::string> keys = { "Left", "000", "k", "missing", "" };
    ini::LineReader reader(text);
    ini::Line line;
    while (reader.next(line)) {
        const ini::ParsedLine parsed = ini::parse(line.content);
        if (parsed.kind == ini::LineKind::Section)
            sections.emplace(parsed.name);
        else if (parsed.kind == ini::LineKind::Entry)
            keys.emplace(parsed.name);
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string &section : sections) {
        for (const std::string &key : keys) {
            pairs.emplace_back(section, key);
            pairs.emplace_back(changeCase(section, true), changeCase(key, false));
            pairs.emplace_back(" " + section + "\t", "\t" + key + " ");
        }
    }
    return pairs;
}

TEST(ProfileIndexTest, FindsWhatTheLineByLineReadFinds)
{
    for (const std::string &text : everyText()) {
        const ProfileIndex index(text);
        for (const auto &[section, key] : lookUps(text)) {
            const std::optional<std::string_view> expected = findProfileValue(text, section, key);
            const std::optional<std::string_view> found = index.find(section, key);
            ASSERT_EQ(found, expected) << "[" << section << "] " << key << " in:\n" << text;
            if (found) {
                EXPECT_EQ(found->data(), expected->data()) << "a view into the text itself";
            }
        }
    }
}

/// One write of a run.
struct Write
{
    std::string section;
    std::string key;
    std::string value;
};

struct RunCase
{
    const char *name;
    std::vector<Write> writes;
};

/// The writes of a save and the ways a run of writes can meet itself: a key written twice, in
/// another case, keys and sections the text lacks, one interleaved with another.
const RunCase kRunCases[] = {
    { "OneExistingKey", { { "A", "k", "new" } } },
    { "SameKeyTwiceInOtherCase", { { "A", "k", "1" }, { "a", " K ", "2" } } },
    { "KeyTheSectionLacksTwice", { { "A", "fresh", "1" }, { "A", "FRESH", "2" } } },
    { "KeysTheSectionLacksKeepTheirOrder",
      { { "A", "z", "1" }, { "A", "y", "2" }, { "a", "x", "3" }, { "A", "z", "4" } } },
    { "NewSectionsInterleaved",
      { { "New1", "a", "1" }, { "New2", "a", "2" }, { "new1", "b", "3" }, { "NEW2", "A", "4" } } },
    { "NewSectionAndExistingOnes",
      { { "New", "k", "1" }, { "A", "k", "2" }, { "B", "fresh", "3" }, { "A", "fresh", "4" } } },
    { "KeyOfALaterDuplicateSection", { { "a", "k", "9" }, { "A", "x", "8" } } },
    { "ValuesAsReadAndAsWritten",
      { { "A", "k", "  \"quoted\"  " }, { "A", "j", "" }, { "A", "i", "a=b ; c" } } },
    { "EmptySectionName", { { "", "k", "1" }, { " ", "j", "2" } } },
    { "SameValueAgain", { { "A", "k", "1" } } },
};

std::vector<Write> saveWrites()
{
    std::vector<Write> writes = {
        { "Properties", "Left", "40" },        { "Properties", "Top", "-6" },
        { "Properties", "CScale", "hex" },     { "Properties", "TopMost", "1" },
        { "Properties", "BackPal", "808080" }, { "Properties", "ForePal", "808080" },
        { "Properties", "StartPal", "0" },     { "Properties", "Loupe", "1" },
    };
    for (int cell = 0; cell < 36; ++cell) {
        std::string key = std::to_string(cell);
        key.insert(0, 3 - key.size(), '0');
        writes.push_back({ "UserPalette", key, "FFFFFF" });
    }
    return writes;
}

class ProfileEditsTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(ProfileEditsTest, GivesTheBytesOfTheWritesMadeOneAtATime)
{
    for (const std::string &text : everyText()) {
        const ProfileIndex index(text);
        ProfileEdits edits(index);
        std::string oneAtATime = text;
        for (const Write &write : GetParam().writes) {
            ASSERT_TRUE(isStorableEntry(write.section, write.key, write.value));
            edits.set(write.section, write.key, write.value);
            applyProfileValue(oneAtATime, write.section, write.key, write.value);
            // Between the writes, a read sees the text as the writes so far left it.
            for (const auto &[section, key] : lookUps(oneAtATime)) {
                std::optional<std::string_view> found = edits.find(section, key);
                if (!found)
                    found = index.find(section, key);
                ASSERT_EQ(found, findProfileValue(oneAtATime, section, key))
                        << "[" << section << "] " << key << " in:\n"
                        << oneAtATime;
            }
        }
        ASSERT_EQ(edits.apply(), oneAtATime) << "from:\n" << text;
        EXPECT_EQ(edits.changesText(), oneAtATime != text) << "from:\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileEditsTest, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProfileEditsTest, ASaveOfEveryKeyGivesTheBytesOfItsWritesInARow)
{
    for (const std::string &text : everyText()) {
        const ProfileIndex index(text);
        ProfileEdits edits(index);
        std::string oneAtATime = text;
        for (const Write &write : saveWrites()) {
            edits.set(write.section, write.key, write.value);
            applyProfileValue(oneAtATime, write.section, write.key, write.value);
        }
        EXPECT_EQ(edits.apply(), oneAtATime) << "from:\n" << text;
    }
}

TEST(ProfileEditsTest, NoWritesLeaveTheTextAsItIs)
{
    for (const std::string &text : everyText()) {
        const ProfileIndex index(text);
        const ProfileEdits edits(index);
        EXPECT_FALSE(edits.changesText());
        EXPECT_EQ(edits.apply(), text);
    }
}

} // namespace
} // namespace tintwell::persist
