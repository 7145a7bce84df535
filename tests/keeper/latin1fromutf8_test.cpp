// The keeper answers the STRING target in Latin-1: one character for each character of the
// text, '?' for what Latin-1 cannot hold and for bytes that are not UTF-8.

#include "keeper/clipboardkeeperserver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case
{
    const char *name;
    std::string utf8;
    std::string latin1;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

class Latin1FromUtf8 : public testing::TestWithParam<Case>
{
};

TEST_P(Latin1FromUtf8, GivesOneByteForEachCharacter)
{
    EXPECT_EQ(tintwell::keeper::latin1FromUtf8(GetParam().utf8), GetParam().latin1);
}

INSTANTIATE_TEST_SUITE_P(
        Texts, Latin1FromUtf8,
        testing::Values(Case { "Empty", "", "" }, Case { "Ascii", "#FF8000", "#FF8000" },
                        Case { "LastOfLatin1", "\xC3\xBF", "\xFF" },
                        Case { "FirstBeyondLatin1", "\xC4\x80", "?" },
                        Case { "ThreeBytes", "5\xE2\x82\xAC", "5?" },
                        Case { "FourBytes", "\xF0\x9F\x8E\xA8!", "?!" },
                        Case { "Overlong", "\xC1\x81", "??" },
                        Case { "LoneContinuation", "a\x80z", "a?z" },
                        Case { "CutShortAtTheEnd", "ab\xC3", "ab?" },
                        Case { "LeadFollowedByAscii", "\xE2(x", "?(x" },
                        Case { "NulKept", std::string("a\0b", 3), std::string("a\0b", 3) }),
        [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
