/*
 * Checks shownText, which turns a byte string into UTF-8: well-formed sequences pass unchanged,
 * and other bytes are read one by one as Windows-1252. A table pairs inputs with exact outputs; a
 * sweep over two-byte strings then checks that a second pass changes nothing, which reaches inputs
 * the table does not name.
 */
#include "core/utf8text.h"

#include <gtest/gtest.h>

#include <string>

namespace tintwell::core {
namespace {

struct ShownCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    std::string bytes;
    std::string shown; // UTF-8
};

class ShownTextTest : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(ShownTextTest, KeepsUtf8AndReadsOtherBytesAsWindows1252)
{
    EXPECT_EQ(shownText(GetParam().bytes), GetParam().shown);
}

// A hex escape swallows every hex digit after it, hence the separate "C" literals; "\xC3x" needs
// no split, as x is no hex digit. In truncatedSequence the third byte is missing, so E6 becomes
// U+00E6 (C3 A6) and 97 the em dash U+2014 (E2 80 94).
INSTANTIATE_TEST_SUITE_P(
        Texts, ShownTextTest,
        ::testing::Values(ShownCase { "empty", "", "" }, ShownCase { "ascii", "#, ", "#, " },
                          ShownCase { "utf8DegreeSign", "\xC2\xB0", "\xC2\xB0" },
                          ShownCase { "utf8ThreeAndFourBytes", "\xE6\x97\xA5\xF0\x9F\x98\x80",
                                      "\xE6\x97\xA5\xF0\x9F\x98\x80" },
                          ShownCase { "degreeSignOfWindows",
                                      "\xB0"
                                      "C",
                                      "\xC2\xB0"
                                      "C" },
                          ShownCase { "currencySign", "\xA4", "\xC2\xA4" },
                          ShownCase { "euroSign", "\x80", "\xE2\x82\xAC" },
                          ShownCase { "tradeMark", "\x99", "\xE2\x84\xA2" },
                          ShownCase { "yWithDiaeresis", "\x9F", "\xC5\xB8" },
                          ShownCase { "lastByte", "\xFF", "\xC3\xBF" },
                          ShownCase { "undefinedBytesKeepTheirValue", "\x81\x8D\x8F\x90\x9D",
                                      "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D" },
                          // Each byte of a sequence that is not UTF-8 stands for itself.
                          ShownCase { "truncatedSequence", "\xE6\x97", "\xC3\xA6\xE2\x80\x94" },
                          ShownCase { "leadBeforeAscii", "\xC3x", "\xC3\x83x" },
                          ShownCase { "overlongForm", "\xC0\x80", "\xC3\x80\xE2\x82\xAC" },
                          ShownCase { "overlongThreeBytes", "\xE0\x80\x80",
                                      "\xC3\xA0\xE2\x82\xAC\xE2\x82\xAC" },
                          ShownCase { "surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC" },
                          ShownCase { "beyondUnicode", "\xF4\x90\x80\x80",
                                      "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC" },
                          ShownCase { "mixed", "\xB0\xC2\xB0\xA4", "\xC2\xB0\xC2\xB0\xC2\xA4" }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(ShownText, AlwaysGivesUtf8)
{
    // What comes out is well-formed, so showing it again changes nothing, whatever byte went in.
    for (int first = 0; first < 256; ++first) {
        // An ASCII byte, the lowest and highest continuation bytes with one between them, and a
        // lead byte. C2 80 is a valid pair and stays; C0 80 is not, so both its bytes are
        // converted.
        for (const int second : { 0x41, 0x80, 0xA0, 0xBF, 0xC3 }) {
            const std::string bytes { static_cast<char>(first), static_cast<char>(second) };
            const std::string shown = shownText(bytes);
            // A malformed byte left by the first pass would be converted by the second, and the
            // two results would differ.
            EXPECT_EQ(shownText(shown), shown) << first << ' ' << second;
        }
    }
}

} // namespace
} // namespace tintwell::core
