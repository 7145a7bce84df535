/*
 * Checks how a desktop of several scaled screens turns logical points into device pixels, how a
 * pixel moves from one screen to the next, and where a loupe goes beside the cursor. The first two
 * tables share four constant layouts, which their rows reach by pointer; the loupe cases need only
 * one screen's rectangle and no scale. Each table feeds one parameterised body, and two plain
 * tests add the screens that are too small for the usual placement. A DevicePixel is written as
 * screen index, column, row, counted from that screen's own top left corner.
 */
#include "core/screenlayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tintwell::core {
namespace {

// The desktops a user is likely to have: a 4K screen scaled 2 right of a full-HD one, the same
// with the 4K screen left of the primary one at negative coordinates, two screens with a gap
// between them, and one stacked above another.
const ScreenLayout sideBySide({ ScreenArea::of({ 0, 0, 1920, 1080 }, 1.0),
                                ScreenArea::of({ 1920, 0, 1920, 1080 }, 2.0) });
// The index is the place in this list, not the place on the desktop, so the left screen is 1. Its
// 1280 x 720 logical pixels at scale 2 make 2560 x 1440 device pixels, and it covers y from -200
// up to 520.
const ScreenLayout leftOfPrimary({ ScreenArea::of({ 0, 0, 1920, 1080 }, 1.0),
                                   ScreenArea::of({ -1280, -200, 1280, 720 }, 2.0) });
// No screen holds x from 1024 up to 1100. The second screen has 1200 x 900 device pixels.
const ScreenLayout withGap({ ScreenArea::of({ 0, 0, 1024, 768 }, 1.0),
                             ScreenArea::of({ 1100, 100, 800, 600 }, 1.5) });
// The two meet at y = 0, which belongs to the lower screen; the upper one ends just before it.
const ScreenLayout stacked({ ScreenArea::of({ 0, 0, 1920, 1080 }, 1.0),
                             ScreenArea::of({ 0, -1080, 1920, 1080 }, 2.0) });

struct MapCase
{
    // Becomes the last part of the test's name, so it must be unique in its table and free of
    // spaces and punctuation.
    std::string name;
    const ScreenLayout *layout;
    LogicalPoint point;
    // Empty where no screen holds the point: beyond the desktop's edges or in a gap.
    std::optional<DevicePixel> expected;
};

class PixelAtTest : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(PixelAtTest, MapsTheLogicalPointToTheDevicePixelUnderIt)
{
    const MapCase &row = GetParam();
    // Compares the optionals themselves, so a missing pixel is a result like any other and needs
    // no separate branch.
    EXPECT_EQ(row.layout->pixelAt(row.point), row.expected);
}

// A pixel is the distance from the screen's origin times its scale, rounded down: x = -640.25 on
// the screen at -1280 gives 639.75 * 2 = 1279.5, so column 1279. Right and bottom edges are
// exclusive: x = 1920 is already column 0 of the second screen, and x = 3840 is on none.
INSTANTIATE_TEST_SUITE_P(
        Layouts, PixelAtTest,
        ::testing::Values(
                MapCase { "firstPixelOfScale1", &sideBySide, { 0, 0 }, DevicePixel { 0, 0, 0 } },
                MapCase { "lastPixelBeforeTheSeam",
                          &sideBySide,
                          { 1919.9, 1079.9 },
                          DevicePixel { 0, 1919, 1079 } },
                MapCase { "firstPixelAfterTheSeam",
                          &sideBySide,
                          { 1920, 0 },
                          DevicePixel { 1, 0, 0 } },
                MapCase { "halfALogicalPixelIsTheNextDevicePixelAt2",
                          &sideBySide,
                          { 1920.5, 0.5 },
                          DevicePixel { 1, 1, 1 } },
                MapCase { "lastDevicePixelAt2",
                          &sideBySide,
                          { 3839.75, 1079.75 },
                          DevicePixel { 1, 3839, 2159 } },
                MapCase { "rightOfTheDesktop", &sideBySide, { 3840, 10 }, std::nullopt },
                MapCase { "belowTheDesktop", &sideBySide, { 10, 1080 }, std::nullopt },
                MapCase { "negativeOriginFirstPixel",
                          &leftOfPrimary,
                          { -1280, -200 },
                          DevicePixel { 1, 0, 0 } },
                MapCase { "negativeOriginLastPixel",
                          &leftOfPrimary,
                          { -0.5, 519.5 },
                          DevicePixel { 1, 2559, 1439 } },
                MapCase { "negativeOriginMiddle",
                          &leftOfPrimary,
                          { -640.25, 0 },
                          DevicePixel { 1, 1279, 400 } },
                MapCase { "primaryBesideANegativeScreen",
                          &leftOfPrimary,
                          { 0, 0 },
                          DevicePixel { 0, 0, 0 } },
                MapCase { "aboveTheNegativeScreen", &leftOfPrimary, { -100, -201 }, std::nullopt },
                MapCase { "inTheGap", &withGap, { 1050, 300 }, std::nullopt },
                MapCase { "besideTheGapAtScale1Point5",
                          &withGap,
                          { 1100, 100 },
                          DevicePixel { 1, 0, 0 } },
                MapCase { "lastPixelAtScale1Point5",
                          &withGap,
                          { 1899.9, 699.9 },
                          DevicePixel { 1, 1199, 899 } },
                MapCase { "aboveTheSeamOfAStack",
                          &stacked,
                          { 5, -0.25 },
                          DevicePixel { 1, 10, 2159 } },
                MapCase { "belowTheSeamOfAStack", &stacked, { 5, 0 }, DevicePixel { 0, 5, 0 } }),
        [](const auto &info) { return info.param.name; });

struct StepCase
{
    std::string name;
    const ScreenLayout *layout;
    DevicePixel from;
    int dx;
    int dy;
    // Never empty, unlike the mapping above: a step that finds no screen is expected to give back
    // the pixel it started from.
    DevicePixel expected;
};

class StepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepTest, StepsByDevicePixelsAcrossSeams)
{
    const StepCase &row = GetParam();
    EXPECT_EQ(row.layout->step(row.from, row.dx, row.dy), row.expected);
}

// Steps count the device pixels of the screen they are on: from column 1915, ten steps use four to
// reach 1919, one to enter the scale 2 screen at column 0 and five more to reach 5. The other axis
// keeps its logical place over a seam, so row 500 becomes 1000, and 1001 comes back as 500.
INSTANTIATE_TEST_SUITE_P(
        Layouts, StepTest,
        ::testing::Values(
                StepCase { "oneDevicePixelAtScale2",
                           &sideBySide,
                           { 1, 100, 100 },
                           1,
                           0,
                           { 1, 101, 100 } },
                StepCase { "tenUp", &sideBySide, { 1, 100, 100 }, 0, -10, { 1, 100, 90 } },
                StepCase { "acrossTheSeamToTheFirstColumn",
                           &sideBySide,
                           { 0, 1919, 500 },
                           1,
                           0,
                           { 1, 0, 1000 } },
                StepCase { "backAcrossTheSeamToTheLastColumn",
                           &sideBySide,
                           { 1, 0, 1001 },
                           -1,
                           0,
                           { 0, 1919, 500 } },
                StepCase { "tenAcrossTheSeamGoOnBeyondIt",
                           &sideBySide,
                           { 0, 1915, 0 },
                           10,
                           0,
                           { 1, 5, 0 } },
                StepCase {
                        "theDesktopEdgeStops", &sideBySide, { 1, 3839, 7 }, 10, 0, { 1, 3839, 7 } },
                StepCase { "theTopEdgeStops", &sideBySide, { 0, 3, 0 }, 0, -1, { 0, 3, 0 } },
                StepCase { "aGapStops", &withGap, { 0, 1023, 300 }, 1, 0, { 0, 1023, 300 } },
                StepCase { "leftIntoANegativeScreen",
                           &leftOfPrimary,
                           { 0, 0, 100 },
                           -1,
                           0,
                           { 1, 2559, 600 } },
                StepCase { "upIntoAStackedScreen", &stacked, { 0, 40, 0 }, 0, -1, { 1, 80, 2159 } },
                StepCase {
                        "downOutOfAStackedScreen", &stacked, { 1, 81, 2159 }, 0, 1, { 0, 40, 0 } }),
        [](const auto &info) { return info.param.name; });

// The loupe: 130 x 170 logical pixels, 16 away from the cursor it keeps clear of (the hot
// spot's pixel and the 32 x 32 pipette drawn from it).
constexpr double kWidth = 130;
constexpr double kHeight = 170;
// To the right or below, the loupe starts 32 + 16 = 48 from the hot spot; to the left or above, it
// ends 16 before it.
constexpr double kGap = 16;

struct PlaceCase
{
    std::string name;
    LogicalRect screen;
    LogicalPoint hotSpot;
    // Compared exactly, so a fractional hot spot counts as its whole pixel: 3839.5 is expected to
    // give 3839 - 16 - 130 = 3693.
    double left;
    double top;
};

class PlaceLoupeTest : public ::testing::TestWithParam<PlaceCase>
{
};

// The hot spot is the top left corner of this rectangle, which is why the two sides need different
// distances.
LogicalRect cursorAt(LogicalPoint hotSpot)
{
    return { hotSpot.x, hotSpot.y, 32, 32 };
}

TEST_P(PlaceLoupeTest, StaysWholeOnTheScreenBesideTheCursor)
{
    const PlaceCase &row = GetParam();
    const std::optional<LogicalRect> loupe =
            placeLoupe(row.screen, cursorAt(row.hotSpot), kWidth, kHeight, kGap);
    // Must stop the test here, as the lines below read through the optional.
    ASSERT_TRUE(loupe);
    EXPECT_EQ(loupe->x, row.left);
    EXPECT_EQ(loupe->y, row.top);
    EXPECT_GE(loupe->x, row.screen.x);
    EXPECT_GE(loupe->y, row.screen.y);
    // Equality is allowed because right() is the exclusive edge: a loupe at 3710 ends at 3840,
    // exactly where the screen does.
    EXPECT_LE(loupe->right(), row.screen.right());
    EXPECT_LE(loupe->bottom(), row.screen.bottom());
    EXPECT_FALSE(loupe->intersects(cursorAt(row.hotSpot)));
}

// A screen at 1920, 0 of 1920 x 1080 logical pixels (the 4K one scaled 2).
constexpr LogicalRect kScreen { 1920, 0, 1920, 1080 };

// Each axis flips on its own. The limit on the right is a hot spot at 3840 - 130 - 48 = 3662; at
// 3663 the loupe would end at 3841, so it moves to 3663 - 16 - 130 = 3517.
INSTANTIATE_TEST_SUITE_P(
        EdgesAndCorners, PlaceLoupeTest,
        ::testing::Values(
                PlaceCase { "middleGoesRightAndBelow", kScreen, { 2500, 500 }, 2500 + 48, 548 },
                PlaceCase { "topLeftCorner", kScreen, { 1920, 0 }, 1920 + 48, 48 },
                PlaceCase { "topEdge", kScreen, { 2500, 0 }, 2548, 48 },
                PlaceCase { "leftEdge", kScreen, { 1920, 500 }, 1968, 548 },
                PlaceCase { "rightEdgeFlipsLeft", kScreen, { 3839.5, 500 }, 3839 - 16 - 130, 548 },
                PlaceCase { "bottomEdgeFlipsUp", kScreen, { 2500, 1079.5 }, 2548, 1079 - 16 - 170 },
                PlaceCase { "bottomRightCornerFlipsBoth",
                            kScreen,
                            { 3839.5, 1079.5 },
                            3839 - 16 - 130,
                            1079 - 16 - 170 },
                PlaceCase { "topRightCorner", kScreen, { 3839.5, 0 }, 3839 - 16 - 130, 48 },
                PlaceCase { "bottomLeftCorner", kScreen, { 1920, 1079.5 }, 1968, 1079 - 16 - 170 },
                PlaceCase { "justFitsRight", kScreen, { 3840 - 130 - 48, 500 }, 3840 - 130, 548 },
                PlaceCase { "oneTooFarFlips",
                            kScreen,
                            { 3840 - 130 - 47, 500 },
                            3840 - 130 - 47 - 16 - 130,
                            548 },
                PlaceCase { "negativeScreen",
                            LogicalRect { -1280, -200, 1280, 720 },
                            { -1, 519.5 },
                            -1 - 16 - 130,
                            519 - 16 - 170 }),
        [](const auto &info) { return info.param.name; });

// Beside the cursor the loupe would end at 75 + 48 + 130 = 253 or start at 75 - 146 = -71, both
// off the screen. Below, it takes y from 148 to 318. As that alone clears the cursor, x may be
// anything that stays on the screen, so only its bounds are checked.
TEST(PlaceLoupe, ANarrowScreenSqueezesOneAxisButKeepsTheCursorClear)
{
    // Too narrow for the loupe beside the cursor, tall enough to put it below.
    const LogicalRect screen { 0, 0, 150, 800 };
    const std::optional<LogicalRect> loupe =
            placeLoupe(screen, cursorAt({ 75, 100 }), kWidth, kHeight, kGap);
    ASSERT_TRUE(loupe);
    EXPECT_GE(loupe->x, 0);
    EXPECT_LE(loupe->right(), 150);
    EXPECT_EQ(loupe->y, 148);
    EXPECT_FALSE(loupe->intersects(cursorAt({ 75, 100 })));
}

TEST(PlaceLoupe, AScreenTooSmallToKeepTheCursorClearGetsNone)
{
    // The loupe would fit this screen by itself, but not clear of a cursor in the middle: it would
    // end at 278 to the right and 318 below, and start at -46 to the left and -86 above.
    EXPECT_FALSE(placeLoupe({ 0, 0, 200, 200 }, cursorAt({ 100, 100 }), kWidth, kHeight, kGap));
    // There is ample height below the cursor, but 100 is narrower than the loupe's 130, so no
    // position keeps it whole.
    EXPECT_FALSE(placeLoupe({ 0, 0, 100, 800 }, cursorAt({ 10, 10 }), kWidth, kHeight, kGap));
}

} // namespace
} // namespace tintwell::core
