/*
 * Checks the contrast calculation from luminance to the words shown for it. Two colours give a
 * ratio, the uncut ratio gives four pass or fail grades, and the same ratio is cut to two decimals
 * for display. The table runs pairs of colours through these steps, with neighbouring greys on
 * either side of a limit. The other tests feed luminance and the text functions directly, with
 * ratios picked close to a cut or between two grades.
 */
#include "core/contrast.h"

#include <gtest/gtest.h>

#include <string>

namespace tintwell::core {
namespace {

constexpr Rgb kBlack { 0, 0, 0 };
constexpr Rgb kWhite { 255, 255, 255 };

struct ContrastCase
{
    const char *name;
    Rgb first;
    Rgb second;
    const char *shown;
    ContrastGrades grades;
};

class ContrastTest : public testing::TestWithParam<ContrastCase>
{
};

TEST_P(ContrastTest, ShowsTheCutRatioAndWhatItPasses)
{
    const ContrastCase &c = GetParam();
    // The ratio is (lighter + 0.05) / (darker + 0.05), so black and white give 1.05 / 0.05 = 21
    // and equal colours give 1, the two ends of the range.
    const double ratio = contrastRatio(c.first, c.second);
    EXPECT_EQ(contrastRatioText(ratio), c.shown);
    // The grades take the ratio itself, not its text. The two cannot contradict each other,
    // because cutting never lifts a figure over a limit, whereas rounding could.
    const ContrastGrades grades = contrastGrades(ratio);
    EXPECT_EQ(grades.normalAA, c.grades.normalAA);
    EXPECT_EQ(grades.normalAAA, c.grades.normalAAA);
    EXPECT_EQ(grades.largeAA, c.grades.largeAA);
    EXPECT_EQ(grades.largeAAA, c.grades.largeAAA);
    EXPECT_DOUBLE_EQ(contrastRatio(c.second, c.first), ratio) << "the order does not matter";
}

// The greys are the published reference points: #767676 is the lightest grey that passes AA on
// white (4.54:1), #595959 the lightest for AAA (7.00:1), #949494 for large text (3.03:1).
INSTANTIATE_TEST_SUITE_P(
        Pairs, ContrastTest,
        testing::Values(
                ContrastCase {
                        "blackOnWhite", kBlack, kWhite, "21.00:1", { true, true, true, true } },
                ContrastCase {
                        "whiteOnWhite", kWhite, kWhite, "1.00:1", { false, false, false, false } },
                ContrastCase {
                        "blackOnBlack", kBlack, kBlack, "1.00:1", { false, false, false, false } },
                ContrastCase { "grey76OnWhite",
                               { 0x76, 0x76, 0x76 },
                               kWhite,
                               "4.54:1",
                               { true, false, true, true } },
                ContrastCase { "grey77OnWhite",
                               { 0x77, 0x77, 0x77 },
                               kWhite,
                               "4.47:1",
                               { false, false, true, false } },
                ContrastCase { "grey59OnWhite",
                               { 0x59, 0x59, 0x59 },
                               kWhite,
                               "7.00:1",
                               { true, true, true, true } },
                ContrastCase { "grey5AOnWhite",
                               { 0x5A, 0x5A, 0x5A },
                               kWhite,
                               "6.89:1",
                               { true, false, true, true } },
                ContrastCase { "grey94OnWhite",
                               { 0x94, 0x94, 0x94 },
                               kWhite,
                               "3.03:1",
                               { false, false, true, false } },
                ContrastCase { "grey95OnWhite",
                               { 0x95, 0x95, 0x95 },
                               kWhite,
                               "2.99:1",
                               { false, false, false, false } },
                ContrastCase { "orangeOnBlack",
                               { 255, 128, 0 },
                               kBlack,
                               "8.33:1",
                               { true, true, true, true } },
                // 4.4950: rounded it would read 4.50:1 beside a failing AA; cut it reads 4.49.
                ContrastCase { "justBelowAA",
                               { 167, 105, 17 },
                               kWhite,
                               "4.49:1",
                               { false, false, true, false } },
                // 4.50002 passes, and shows as 4.50.
                ContrastCase { "justAboveAA",
                               { 12, 125, 187 },
                               kWhite,
                               "4.50:1",
                               { true, false, true, true } }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(RelativeLuminance, RunsFromBlackToWhiteWithGreenTheBrightestPrimary)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(kBlack), 0.0);
    EXPECT_NEAR(relativeLuminance(kWhite), 1.0, 1e-12);
    // A channel at 255 becomes 1 in linear light, so each primary returns its bare weight; 0.2126,
    // 0.7152 and 0.0722 add up to 1, which is white.
    EXPECT_NEAR(relativeLuminance({ 255, 0, 0 }), 0.2126, 1e-12);
    EXPECT_NEAR(relativeLuminance({ 0, 255, 0 }), 0.7152, 1e-12);
    EXPECT_NEAR(relativeLuminance({ 0, 0, 255 }), 0.0722, 1e-12);
    // The linear segment of sRGB near black: 10/255 / 12.92.
    EXPECT_NEAR(relativeLuminance({ 10, 10, 10 }), 10.0 / 255 / 12.92, 1e-12);
}

// 4.589 is cut to 4.58 where rounding would give 4.59. 7.05 is stored as a double slightly below
// 7.05, yet must not fall to 7.04, and its 5 hundredths need the padding zero.
TEST(ContrastRatioText, CutsToHundredthsAndPadsTheCents)
{
    EXPECT_EQ(contrastRatioText(4.4999), "4.49:1");
    EXPECT_EQ(contrastRatioText(4.5), "4.50:1");
    EXPECT_EQ(contrastRatioText(4.589), "4.58:1");
    EXPECT_EQ(contrastRatioText(7.05), "7.05:1");
    EXPECT_EQ(contrastRatioText(1.0), "1.00:1");
}

TEST(ContrastTexts, NameEveryGradeOrTheHighestOne)
{
    EXPECT_EQ(contrastDescription(4.58),
              "Contrast 4.58:1: AA pass, AAA fail; large text AA pass, AAA pass");
    EXPECT_EQ(contrastDescription(2.0),
              "Contrast 2.00:1: AA fail, AAA fail; large text AA fail, AAA fail");
    // The summary names one grade, tried in the order AAA, AA, AA for large text, then fails. 4.58
    // also passes AAA for large text, but AA for normal text is what gets shown.
    EXPECT_EQ(contrastSummary(21.0), "21.00:1 AAA");
    EXPECT_EQ(contrastSummary(4.58), "4.58:1 AA");
    EXPECT_EQ(contrastSummary(3.2), "3.20:1 AA large");
    EXPECT_EQ(contrastSummary(2.1), "2.10:1 fails");
}

} // namespace
} // namespace tintwell::core
