#include "desktop/rules/portalshotmap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tintwell::desktop {
namespace {

// A screen scaled 1 with one scaled 2 right of it, as the portal of wlroots gives them: the
// whole layout at scale 2, so the first output arrives enlarged twice.
const std::vector<CompositorOutput> mixedScales { { { 0, 0, 1024, 768 }, 1.0 },
                                                  { { 1024, 0, 640, 480 }, 2.0 } };
// Two screens scaled 1, the second left of the primary one at negative coordinates.
const std::vector<CompositorOutput> leftOfPrimary { { { -800, 0, 800, 600 }, 1.0 },
                                                    { { 0, 0, 1024, 768 }, 1.0 } };
// One screen below another with a gap, the lower one scaled 1.5 (a mode of 1200 x 600).
const std::vector<CompositorOutput> stackedWithGap { { { 0, 0, 1000, 500 }, 1.0 },
                                                     { { 200, 600, 800, 400 }, 1.5 } };

struct SampleCase
{
    std::string name;
    const std::vector<CompositorOutput> *outputs;
    int shotWidth;
    int shotHeight;
    ScreenArea screen;
    std::vector<std::pair<int, int>> columns; ///< (device column, picture column)
    std::vector<std::pair<int, int>> rows; ///< (device row, picture row)
};

class SampleScreenTest : public ::testing::TestWithParam<SampleCase>
{
};

TEST_P(SampleScreenTest, TakesEachDevicePixelFromThePictureWhereTheUserSawIt)
{
    const SampleCase &row = GetParam();
    const auto sampling =
            sampleScreenFromShot(row.screen, *row.outputs, row.shotWidth, row.shotHeight);
    ASSERT_TRUE(sampling.has_value());
    ASSERT_EQ(sampling->columns.size(), static_cast<std::size_t>(row.screen.deviceWidth));
    ASSERT_EQ(sampling->rows.size(), static_cast<std::size_t>(row.screen.deviceHeight));
    for (const auto &[device, picture] : row.columns)
        EXPECT_EQ(sampling->columns[static_cast<std::size_t>(device)], picture)
                << "column " << device;
    for (const auto &[device, picture] : row.rows)
        EXPECT_EQ(sampling->rows[static_cast<std::size_t>(device)], picture) << "row " << device;
}

INSTANTIATE_TEST_SUITE_P(
        Layouts, SampleScreenTest,
        ::testing::Values(
                // Each pixel of the output scaled 1 is a 2 x 2 block of the picture, smoothed by
                // the enlargement: take the side towards the output's middle, so the first and last
                // pixels are not blended with what lies beyond the output.
                SampleCase { "scale1_beside_scale2_as_xwayland_sees_it",
                             &mixedScales,
                             3328,
                             1536,
                             screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Native),
                             { { 0, 1 }, { 1, 3 }, { 511, 1023 }, { 512, 1024 }, { 1023, 2046 } },
                             { { 0, 1 }, { 767, 1534 } } },
                // XWayland shows the output scaled 2 at its logical size: each of its pixels covers
                // 2 x 2 of the output's, and the one under its centre is the lower right one.
                SampleCase { "scale2_as_xwayland_sees_it",
                             &mixedScales,
                             3328,
                             1536,
                             screenArea({ 1024, 0, 640, 480 }, 1.0, Placement::Native),
                             { { 0, 2049 }, { 1, 2051 }, { 639, 3327 } },
                             { { 0, 1 }, { 479, 959 } } },
                // A native Wayland program sees every device pixel of it: one picture pixel each.
                SampleCase { "scale2_as_wayland_sees_it",
                             &mixedScales,
                             3328,
                             1536,
                             screenArea({ 1024, 0, 640, 480 }, 2.0, Placement::Logical),
                             { { 0, 2048 }, { 1, 2049 }, { 1279, 3327 } },
                             { { 0, 0 }, { 959, 959 } } },
                SampleCase { "negative_origin_left_screen",
                             &leftOfPrimary,
                             1824,
                             768,
                             screenArea({ -800, 0, 800, 600 }, 1.0, Placement::Native),
                             { { 0, 0 }, { 799, 799 } },
                             { { 0, 0 }, { 599, 599 } } },
                SampleCase { "negative_origin_primary_screen",
                             &leftOfPrimary,
                             1824,
                             768,
                             screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Native),
                             { { 0, 800 }, { 1023, 1823 } },
                             { { 0, 0 }, { 767, 767 } } },
                SampleCase { "fractional_scale_below_a_gap",
                             &stackedWithGap,
                             1500,
                             1500,
                             screenArea({ 200, 600, 800, 400 }, 1.5, Placement::Logical),
                             { { 0, 300 }, { 1, 301 }, { 1199, 1499 } },
                             { { 0, 900 }, { 599, 1499 } } },
                // Enlarged 1.5 times, a pixel of the upper screen is the picture pixel under its
                // centre.
                SampleCase { "scale1_above_a_gap_in_a_picture_scaled_1_5",
                             &stackedWithGap,
                             1500,
                             1500,
                             screenArea({ 0, 0, 1000, 500 }, 1.0, Placement::Native),
                             { { 0, 0 }, { 1, 2 }, { 2, 3 }, { 999, 1499 } },
                             { { 0, 0 }, { 499, 749 } } }),
        [](const auto &info) { return info.param.name; });

TEST(SampleScreen, NeverTakesAPixelFromAnotherOutputsPart)
{
    const auto first = sampleScreenFromShot(screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Native),
                                            mixedScales, 3328, 1536);
    const auto second = sampleScreenFromShot(
            screenArea({ 1024, 0, 640, 480 }, 1.0, Placement::Native), mixedScales, 3328, 1536);
    ASSERT_TRUE(first && second);
    for (const int column : first->columns)
        EXPECT_LT(column, 2048);
    for (const int column : second->columns)
        EXPECT_GE(column, 2048);
    for (const int row : second->rows)
        EXPECT_LT(row, 960) << "a row below the output scaled 2 lies outside the desktop";
}

TEST(SampleScreen, GivesNothingForAScreenNoOutputHoldsOrAnEmptyPicture)
{
    EXPECT_FALSE(sampleScreenFromShot(screenArea({ 5000, 0, 100, 100 }, 1.0, Placement::Native),
                                      mixedScales, 3328, 1536));
    EXPECT_FALSE(sampleScreenFromShot(screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Native),
                                      mixedScales, 0, 0));
    EXPECT_FALSE(sampleScreenFromShot(screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Native), {},
                                      3328, 1536));
    EXPECT_FALSE(sampleScreenFromShot(
            screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Native, { 0, 768 }), mixedScales, 3328,
            1536));
}

TEST(ShotPictureLimit, HoldsTheBoundingBoxAtTheHighestScale)
{
    // Two 4K outputs at scale 1 and 2: a picture of 11520 x 4320, 190 MiB, more than Qt's
    // default allows.
    const std::vector<CompositorOutput> twoFourK { { { 0, 0, 3840, 2160 }, 1.0 },
                                                   { { 3840, 0, 1920, 1080 }, 2.0 } };
    const int limit = shotPictureLimitMiB(twoFourK);
    EXPECT_GE(limit, 11520LL * 4320 * 4 / (1024 * 1024) + 1);
    EXPECT_LE(limit, 2 * 11520LL * 4320 * 4 / (1024 * 1024));
}

TEST(ShotPictureLimit, NeverBelowQtsDefaultNorAboveTheCeiling)
{
    EXPECT_EQ(shotPictureLimitMiB({}), kDefaultPictureLimitMiB);
    EXPECT_EQ(shotPictureLimitMiB(mixedScales), kDefaultPictureLimitMiB);
    // Three 8K outputs, one at scale 1 beside two at 2, fit under the ceiling...
    const std::vector<CompositorOutput> threeEightK { { { 0, 0, 7680, 4320 }, 1.0 },
                                                      { { 7680, 0, 3840, 2160 }, 2.0 },
                                                      { { 11520, 0, 3840, 2160 }, 2.0 } };
    EXPECT_LT(shotPictureLimitMiB(threeEightK), kLargestPictureLimitMiB);
    EXPECT_GE(shotPictureLimitMiB(threeEightK), 30720LL * 8640 * 4 / (1024 * 1024));
    // ...an output far off the others does not make the limit grow without bound.
    const std::vector<CompositorOutput> farApart { { { 0, 0, 1920, 1080 }, 2.0 },
                                                   { { 100000, 100000, 1920, 1080 }, 1.0 } };
    EXPECT_EQ(shotPictureLimitMiB(farApart), kLargestPictureLimitMiB);
}

} // namespace
} // namespace tintwell::desktop
