/*
 * Checks the desktop geometry on literal layouts, without opening a window: which device pixel
 * lies under a logical or native point, where a step of whole device pixels lands, how large a
 * screen is in device pixels, and where the loupe goes beside the cursor. Layouts are built with
 * screenArea, whose Placement decides whether screens meet by their logical rectangles or by their
 * native ones. A screen is named by its index in the list given to ScreenLayout, not by where it
 * stands. Most checks are tables of rows fed to a parameterized test; two sweeps walk whole edges
 * or diagonals to catch rounding.
 */
#include "desktop/rules/screenlayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tintwell::desktop {

// Failures name a pixel by its screen and place.
void PrintTo(const DevicePixel &pixel, std::ostream *out)
{
    *out << "screen " << pixel.screen << " (" << pixel.x << ", " << pixel.y << ")";
}

namespace {

// The desktops a user is likely to have: a 4K screen scaled 2 right of a full-HD one, the same
// with the 4K screen left of the primary one at negative coordinates, two screens with a gap
// between them, and one stacked above another.
const ScreenLayout sideBySide({ screenArea({ 0, 0, 1920, 1080 }, 1.0, Placement::Logical),
                                screenArea({ 1920, 0, 1920, 1080 }, 2.0, Placement::Logical) });
// The primary is screen 0 although the other one starts at smaller coordinates. Screen 1 covers x
// from -1280 to 0 and y from -200 to 520, so the two touch along x = 0 for y from 0 to 520.
const ScreenLayout
        leftOfPrimary({ screenArea({ 0, 0, 1920, 1080 }, 1.0, Placement::Logical),
                        screenArea({ -1280, -200, 1280, 720 }, 2.0, Placement::Logical) });
// The gap runs from x = 1024 to 1100. Screen 1 starts at y = 100, so the top 100 rows of screen 0
// have nothing to their right. Its 800 x 600 logical pixels are 1200 x 900 device pixels.
const ScreenLayout withGap({ screenArea({ 0, 0, 1024, 768 }, 1.0, Placement::Logical),
                             screenArea({ 1100, 100, 800, 600 }, 1.5, Placement::Logical) });
// Screen 0 is the lower one. The upper screen ends at y = 0, where the lower one begins, so a
// point at y = 0 belongs to the lower.
const ScreenLayout stacked({ screenArea({ 0, 0, 1920, 1080 }, 1.0, Placement::Logical),
                             screenArea({ 0, -1080, 1920, 1080 }, 2.0, Placement::Logical) });

// One row of the mapping table. The layout is held by pointer, so it has to outlive the test run;
// the namespace-scope layouts above do.
struct MapCase
{
    std::string name;
    const ScreenLayout *layout;
    LogicalPoint point;
    // Empty when no screen covers the point, as in a gap or past the outer edge.
    std::optional<DevicePixel> expected;
};

class PixelAtTest : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(PixelAtTest, MapsTheLogicalPointToTheDevicePixelUnderIt)
{
    const MapCase &row = GetParam();
    // Compares optionals, so a point off the desktop must give an empty result and not the nearest
    // pixel.
    EXPECT_EQ(row.layout->pixelAt(row.point), row.expected);
}

// The offset into the screen is multiplied by its scale and rounded down. On the 4K screen x =
// 3839.75 is 1919.75 in, times 2 is 3839.5, so pixel 3839. With a negative origin, -640.25 is
// 639.75 in, giving 1279. Left and top edges belong to a screen, right and bottom ones do not: x =
// 1920 is the second screen's first column, and x = 3840 is off the desktop.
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

// Qt reports a pointer on device pixel n of a screen at a fractional scale as n / scale logical
// pixels into it; that must map back to pixel n, not to its neighbour.
TEST(PixelOn, ThePointerOnEachDevicePixelMapsBackToIt)
{
    // Three of the scales are fractional, so n / scale is often not exact in binary; 2 is the
    // exact case beside them.
    for (const double scale : { 1.25, 1.5, 1.75, 2.0 }) {
        // Adding a large origin and taking it off again costs low bits, so the offset can come
        // back a hair below the true value. Rounding that straight down would give pixel n - 1.
        for (const double origin : { 0.0, 1920.0, -1280.0 }) {
            // The native size is passed in because the rounded logical size cannot always restore
            // it: 1280 / 1.75 rounds to 731, and 731 x 1.75 is 1279.25, a column short of 1280.
            const ScreenLayout layout(
                    { screenArea({ origin, 0, std::round(1280 / scale), std::round(1024 / scale) },
                                 scale, Placement::Native, { 1280, 1024 }) });
            // One n serves for both coordinates and walks the diagonal, so it stops at 1024, the
            // shorter side of the 1280 x 1024 screen.
            for (int n = 0; n < 1024; ++n) {
                SCOPED_TRACE(testing::Message()
                             << "scale " << scale << ", origin " << origin << ", pixel " << n);
                // The screen index is given here, while pixelAt has to find the screen from the
                // point. The parentheses round the expected pixel keep the macro from splitting
                // its braces at the commas.
                ASSERT_EQ(layout.pixelOn(0, { origin + n / scale, n / scale }),
                          (DevicePixel { 0, n, n }));
            }
        }
    }
}

// One row of the step table: a start pixel, a move and the pixel it must end on.
struct StepCase
{
    std::string name;
    const ScreenLayout *layout;
    DevicePixel from;
    // The move is counted in device pixels of the screen it is on, not in logical pixels; y grows
    // downwards, so -10 is up.
    int dx;
    int dy;
    DevicePixel expected;
};

class StepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepTest, StepsByDevicePixelsAcrossSeams)
{
    const StepCase &row = GetParam();
    // A step returns a plain DevicePixel, not an optional: a move that finds no screen ahead ends
    // on a pixel of the screen it was on.
    EXPECT_EQ(row.layout->step(row.from, row.dx, row.dy), row.expected);
}

// Ten to the right from column 1915 takes four steps to 1919, the fifth crosses to column 0 of the
// next screen and the rest end on column 5 there. The row is carried over by the middle of the
// pixel: row 1001 at scale 2 has its middle at 500.75, so it lands on row 500. Row 500 at scale 1
// has its middle at 500.5, just where rows 1000 and 1001 meet, and the expected row is the upper
// one, 1000. Over the gap, row 50 stays put because the other screen starts at 100.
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
                StepCase { "aGapIsCrossedAtTheSameHeight",
                           &withGap,
                           { 0, 1023, 300 },
                           1,
                           0,
                           { 1, 0, 300 } },
                StepCase { "aGapIsCrossedBack", &withGap, { 1, 0, 300 }, -1, 0, { 0, 1023, 300 } },
                StepCase { "aRowNoScreenBeyondHoldsStops",
                           &withGap,
                           { 0, 1023, 50 },
                           1,
                           0,
                           { 0, 1023, 50 } },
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

// Natively on Wayland the compositor's logical pixels are the physical desktop. A step across a
// seam lands on the device pixel of the next screen that covers the middle of the pixel left, so
// the row it lands on lies on the row it left; from a lower scale to a higher one and back, it is
// the pixel it left.
TEST(StepOnWayland, CrossesEverySeamOnTheSameRowAtEveryPairOfScales)
{
    // Scales 1 and 2, 1 and 1.5, and 1 and 1.25 come in both orders, so each scale of those pairs
    // is tried on the left and on the right of the seam.
    const std::pair<double, double> pairs[] = { { 1, 2 },    { 2, 1 },    { 1, 1.5 }, { 1.5, 1 },
                                                { 1.25, 1 }, { 1, 1.25 }, { 1.5, 2 } };
    for (const auto &[first, second] : pairs) {
        const ScreenLayout layout(
                { screenArea({ 0, 0, 1280, 720 }, first, Placement::Logical),
                  screenArea({ 1280, 0, 1280, 720 }, second, Placement::Logical) });
        // Crosses the seam from both sides: 0 goes right from the first screen, 1 goes left from
        // the second.
        for (int from = 0; from < 2; ++from) {
            // This is the screen the step leaves, not the one on the left: when from is 1 it is
            // the right-hand screen.
            const ScreenArea &left = layout.screens()[static_cast<std::size_t>(from)];
            // The column touching the seam, so that a single step crosses it.
            const int edge = from == 0 ? left.deviceWidth - 1 : 0;
            const int direction = from == 0 ? 1 : -1;
            // Going to the same or a higher scale, the pixels landed on are no taller than the one
            // left, which is what makes the way back exact.
            const bool toHigherScale = layout.screens()[1 - from].ratio >= left.ratio;
            for (int row = 0; row < left.deviceHeight; ++row) {
                SCOPED_TRACE(testing::Message() << "scales " << first << " and " << second
                                                << ", from screen " << from << ", row " << row);
                const DevicePixel start { from, edge, row };
                const DevicePixel landed = layout.step(start, direction, 0);
                // Both pixels are turned into logical rectangles, because row numbers of screens
                // at different scales cannot be compared directly.
                const LogicalRect pixel = layout.areaOf(start);
                const LogicalRect onto = layout.areaOf(landed);
                ASSERT_EQ(landed.screen, 1 - from);
                // The step must land on the column touching the seam from the other side, with
                // none skipped.
                ASSERT_EQ(landed.x, from == 0 ? 0 : layout.screens()[0].deviceWidth - 1);
                const double middle = pixel.y + pixel.height / 2;
                // The limits are closed and slightly widened. A middle may fall exactly on the
                // line between two rows, where either one covers it, and heights such as 1 / 1.5
                // have no exact binary value.
                ASSERT_LE(onto.y, middle + 1e-9);
                ASSERT_GE(onto.bottom(), middle - 1e-9);
                // The way back is exact only in this direction. Rows 1000 and 1001 at scale 2 both
                // land on row 500 at scale 1, so from there one of them cannot be recovered.
                if (toHigherScale) {
                    ASSERT_EQ(layout.step(landed, -direction, 0), start);
                }
            }
        }
    }
}

// On X11 the physical desktop is the monitors' native rectangles: Qt keeps each monitor's native
// origin and divides only its size by its scale, so at two scales the logical rectangles leave a
// gap between monitors that touch, or overlap. A step across a seam lands on the same native row
// (or column), whatever the two scales.
ScreenArea x11Monitor(LogicalRect native, double scale)
{
    // The origin stays native and just the size is divided. A 1280 x 1024 monitor at 1.5 gets a
    // logical size of 853 x 683, since 853.33 and 682.67 are rounded.
    const LogicalRect logical { native.x, native.y, std::round(native.width / scale),
                                std::round(native.height / scale) };
    // The exact native size goes along, because multiplying the rounded one back would not be
    // reliable: 683 x 1.5 is 1024.5, not 1024.
    return screenArea(logical, scale, Placement::Native,
                      { static_cast<int>(native.width), static_cast<int>(native.height) });
}

// Scales of the first and second monitor. The name becomes part of the test name, where a dot is
// not allowed, hence "1point5".
struct ScalePair
{
    std::string name;
    double first;
    double second;
};

/// Two monitors by their native rectangles, and a step from one of them.
struct X11Crossing
{
    std::string name;
    // Native rectangles, in device pixels. x11Monitor derives the logical ones from them, so one
    // crossing can be run at every pair of scales.
    LogicalRect first;
    LogicalRect second;
    DevicePixel from;
    int dx;
    int dy;
    // Holds for all the scale pairs: the native rectangles do not change with the scale, so the
    // pixel landed on must not either.
    DevicePixel expected;
};

// A 1920 x 1080 monitor with a 1280 x 1024 one right of it, 200 pixels lower; the same stacked,
// the second 300 pixels right of the first's left edge; and beside each other with 100 pixels
// between them.
constexpr LogicalRect kPrimary { 0, 0, 1920, 1080 };
// Its top is at native row 200, so row 500 of the primary is its row 300, and the primary's row
// 199 has no counterpart.
constexpr LogicalRect kRight { 1920, 200, 1280, 1024 };
// Its left edge is at native column 300, so column 700 of the primary is its column 400.
constexpr LogicalRect kBelow { 300, 1080, 1280, 1024 };
// Starts 100 columns after the primary ends, with the tops level, so row numbers are the same on
// both.
constexpr LogicalRect kBeyondAGap { 2020, 0, 1280, 1024 };

class X11StepTest : public ::testing::TestWithParam<std::tuple<ScalePair, X11Crossing>>
{
};

// Runs every crossing at every pair of scales, five pairs by eight crossings, 40 tests in all.
TEST_P(X11StepTest, LandsOnTheSameNativeRowOrColumn)
{
    const auto &[scales, crossing] = GetParam();
    // The first monitor becomes screen 0 and the second screen 1, which the screen numbers in the
    // crossings rely on.
    const ScreenLayout layout({ x11Monitor(crossing.first, scales.first),
                                x11Monitor(crossing.second, scales.second) });
    EXPECT_EQ(layout.step(crossing.from, crossing.dx, crossing.dy), crossing.expected);
}

// The crossings mostly come in pairs, there and back. At scales 2 and 1 the primary's logical
// rectangle ends at x = 960 while the second monitor starts at 1920, so a step that went by
// logical rectangles would meet a gap that the native desktop does not have.
INSTANTIATE_TEST_SUITE_P(
        Monitors, X11StepTest,
        ::testing::Combine(::testing::Values(ScalePair { "1and1", 1, 1 },
                                             ScalePair { "1and2", 1, 2 },
                                             ScalePair { "2and1", 2, 1 },
                                             ScalePair { "1and1point5", 1, 1.5 },
                                             ScalePair { "1point25and1", 1.25, 1 }),
                           ::testing::Values(X11Crossing { "rightOntoTheSameRow",
                                                           kPrimary,
                                                           kRight,
                                                           { 0, 1919, 500 },
                                                           1,
                                                           0,
                                                           { 1, 0, 300 } },
                                             X11Crossing { "leftBackOntoTheSameRow",
                                                           kPrimary,
                                                           kRight,
                                                           { 1, 0, 300 },
                                                           -1,
                                                           0,
                                                           { 0, 1919, 500 } },
                                             X11Crossing { "tenAtATimeGoOnBeyondTheSeam",
                                                           kPrimary,
                                                           kRight,
                                                           { 0, 1915, 200 },
                                                           10,
                                                           0,
                                                           { 1, 5, 0 } },
                                             X11Crossing { "aRowTheOtherMonitorLacksStops",
                                                           kPrimary,
                                                           kRight,
                                                           { 0, 1919, 199 },
                                                           1,
                                                           0,
                                                           { 0, 1919, 199 } },
                                             X11Crossing { "downOntoTheSameColumn",
                                                           kPrimary,
                                                           kBelow,
                                                           { 0, 700, 1079 },
                                                           0,
                                                           1,
                                                           { 1, 400, 0 } },
                                             X11Crossing { "upBackOntoTheSameColumn",
                                                           kPrimary,
                                                           kBelow,
                                                           { 1, 400, 0 },
                                                           0,
                                                           -1,
                                                           { 0, 700, 1079 } },
                                             X11Crossing { "rightOverAGap",
                                                           kPrimary,
                                                           kBeyondAGap,
                                                           { 0, 1919, 1023 },
                                                           1,
                                                           0,
                                                           { 1, 0, 1023 } },
                                             X11Crossing { "leftBackOverAGap",
                                                           kPrimary,
                                                           kBeyondAGap,
                                                           { 1, 0, 1023 },
                                                           -1,
                                                           0,
                                                           { 0, 1919, 1023 } })),
        [](const auto &info) {
            // Both names are needed: the same crossing occurs once for each pair of scales, and
            // test names within a suite must be unique.
            return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
        });

// The loupe: 130 x 170 logical pixels, 16 away from the cursor it keeps clear of (the hot
// spot's pixel and the 32 x 32 pipette drawn from it).
constexpr double kWidth = 130;
constexpr double kHeight = 170;
constexpr double kGap = 16;

// One row of the loupe table: the screen, the cursor's hot spot and the top left corner the loupe
// must get.
struct PlaceCase
{
    std::string name;
    LogicalRect screen;
    LogicalPoint hotSpot;
    double left;
    double top;
};

class PlaceLoupeTest : public ::testing::TestWithParam<PlaceCase>
{
};

// The hot spot is the top left corner of the rectangle, so the cursor reaches 32 pixels right and
// down but not at all left or up. That makes the two sides differ: the loupe starts 32 + 16 = 48
// after the hot spot, or ends 16 before it.
LogicalRect cursorAt(LogicalPoint hotSpot)
{
    return { hotSpot.x, hotSpot.y, 32, 32 };
}

// Checks the exact place first, then what must hold wherever the loupe goes: it lies wholly on the
// screen and does not touch the cursor.
TEST_P(PlaceLoupeTest, StaysWholeOnTheScreenBesideTheCursor)
{
    const PlaceCase &row = GetParam();
    const std::optional<LogicalRect> loupe =
            placeLoupe(row.screen, cursorAt(row.hotSpot), kWidth, kHeight, kGap);
    // Has to stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(loupe);
    // An exact comparison of doubles works here because the expected places are whole numbers.
    EXPECT_EQ(loupe->x, row.left);
    EXPECT_EQ(loupe->y, row.top);
    EXPECT_GE(loupe->x, row.screen.x);
    EXPECT_GE(loupe->y, row.screen.y);
    EXPECT_LE(loupe->right(), row.screen.right());
    EXPECT_LE(loupe->bottom(), row.screen.bottom());
    EXPECT_FALSE(loupe->intersects(cursorAt(row.hotSpot)));
}

// A screen at 1920, 0 of 1920 x 1080 logical pixels (the 4K one scaled 2).
constexpr LogicalRect kScreen { 1920, 0, 1920, 1080 };

// Right and below is the first choice, and the two axes flip independently. At x = 3662 the loupe
// starts at 3710 and ends at 3840, exactly the screen's edge, which still fits; at 3663 it would
// end at 3841, so it flips to 3663 - 16 - 130 = 3517. From a hot spot at 3839.5 the expected left
// is 3693 and not 3693.5: the place is rounded down to a whole logical pixel.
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

// Beside the cursor there is no room: on the right the loupe would end at 75 + 48 + 130 = 253, on
// the left it would start at -71. Being clear of the cursor on one axis is enough, so it goes
// below and slides sideways until it fits.
TEST(PlaceLoupe, ANarrowScreenSqueezesOneAxisButKeepsTheCursorClear)
{
    // Too narrow for the loupe beside the cursor, tall enough to put it below.
    const LogicalRect screen { 0, 0, 150, 800 };
    const std::optional<LogicalRect> loupe =
            placeLoupe(screen, cursorAt({ 75, 100 }), kWidth, kHeight, kGap);
    ASSERT_TRUE(loupe);
    // Just the range is checked, as any x from 0 to 20 keeps the loupe on the screen.
    EXPECT_GE(loupe->x, 0);
    EXPECT_LE(loupe->right(), 150);
    // The vertical place is the usual one, 100 + 32 + 16.
    EXPECT_EQ(loupe->y, 148);
    EXPECT_FALSE(loupe->intersects(cursorAt({ 75, 100 })));
}

// The two screens fail for different reasons; in both the answer is an empty optional, not a loupe
// that is cut off or lies over the cursor.
TEST(PlaceLoupe, AScreenTooSmallToKeepTheCursorClearGetsNone)
{
    // Large enough for the loupe itself, but no side of the cursor has room: right and below it
    // would pass 200, left and above it would start below 0.
    EXPECT_FALSE(placeLoupe({ 0, 0, 200, 200 }, cursorAt({ 100, 100 }), kWidth, kHeight, kGap));
    // Narrower than the loupe's 130, so the ample height does not help.
    EXPECT_FALSE(placeLoupe({ 0, 0, 100, 800 }, cursorAt({ 10, 10 }), kWidth, kHeight, kGap));
}

// One row of the size table: a logical rectangle, its scale and the device size expected from
// them.
struct DeviceSizeCase
{
    std::string name;
    LogicalRect logical;
    double ratio;
    DeviceSize device;
};

class DeviceSizeTest : public ::testing::TestWithParam<DeviceSizeCase>
{
};

// Checks the rounding by itself and then through screenArea, under both placements.
TEST_P(DeviceSizeTest, RoundsEachSideToTheNearestPixel)
{
    const DeviceSizeCase &row = GetParam();
    EXPECT_EQ(deviceSizeOf(row.logical, row.ratio), row.device);
    // Native placement puts those device pixels at the logical origin; logical keeps the
    // logical rectangle.
    const ScreenArea native = screenArea(row.logical, row.ratio, Placement::Native);
    // The expected origin is cast to int without loss, because the origins in the table are whole
    // numbers.
    EXPECT_EQ(nativeRectOf(native),
              (NativeRect { static_cast<int>(row.logical.x), static_cast<int>(row.logical.y),
                            row.device.width, row.device.height }));
    EXPECT_EQ(native.physical.width, row.device.width);
    EXPECT_EQ(native.physical.height, row.device.height);
    // The physical rectangle differs between the placements, while the device size must be the
    // same under both.
    const ScreenArea logical = screenArea(row.logical, row.ratio, Placement::Logical);
    EXPECT_EQ(logical.physical.width, row.logical.width);
    EXPECT_EQ(logical.physical.x, row.logical.x);
    EXPECT_EQ((DeviceSize { logical.deviceWidth, logical.deviceHeight }), row.device);
}

INSTANTIATE_TEST_SUITE_P(
        Scales, DeviceSizeTest,
        ::testing::Values(
                DeviceSizeCase { "scale1", { 0, 0, 1920, 1080 }, 1.0, { 1920, 1080 } },
                DeviceSizeCase { "scale2", { 1920, 0, 1920, 1080 }, 2.0, { 3840, 2160 } },
                DeviceSizeCase { "scale1point25", { -1536, 0, 1536, 864 }, 1.25, { 1920, 1080 } },
                // A 1366 x 768 monitor at 1.25 shows as 1093 x 614 logical pixels; the rounding
                // brings back its native size, a fraction of a pixel over and under.
                DeviceSizeCase {
                        "scale1point25OfAnOddMonitor", { 0, 0, 1093, 614 }, 1.25, { 1366, 768 } },
                DeviceSizeCase { "scale1point5", { 0, 1080, 1280, 720 }, 1.5, { 1920, 1080 } },
                DeviceSizeCase {
                        "scale1point5HalfAPixelOver", { 0, 0, 853, 480 }, 1.5, { 1280, 720 } },
                DeviceSizeCase { "empty", { 0, 0, 0, 0 }, 2.0, { 0, 0 } }),
        [](const auto &info) { return info.param.name; });

TEST(ScreenArea, KeepsTheSizeTheGrabReturned)
{
    // Computed from the scale, the width would be 1280. The size passed in wins, so the native
    // rectangle is 1279 wide and matches the picture actually grabbed.
    const ScreenArea area = screenArea({ 10, 20, 853, 480 }, 1.5, Placement::Native, { 1279, 720 });
    EXPECT_EQ(area.deviceWidth, 1279);
    EXPECT_EQ(nativeRectOf(area), (NativeRect { 10, 20, 1279, 720 }));
}

// Two monitors of X11 side by side: 1366 x 768 at 1.25, and 3840 x 2160 at 2 right of it, each
// a native rectangle of its own, whatever Qt's logical rectangles of them.
const ScreenLayout x11Pair({ screenArea({ 0, 0, 1093, 614 }, 1.25, Placement::Native),
                             screenArea({ 1366, 0, 1920, 1080 }, 2.0, Placement::Native) });

// One row of the native table; the pixel is empty where no monitor covers the point.
struct NativeCase
{
    std::string name;
    NativePoint native;
    std::optional<DevicePixel> pixel;
};

class NativePointTest : public ::testing::TestWithParam<NativeCase>
{
};

// Goes from native point to device pixel and back, so the two functions are held to being inverses
// of each other.
TEST_P(NativePointTest, MapsANativePointToTheDevicePixelThereAndBack)
{
    const NativeCase &row = GetParam();
    const std::optional<DevicePixel> pixel = x11Pair.pixelAtNative(row.native);
    EXPECT_EQ(pixel, row.pixel);
    // A point off both monitors has no pixel to convert back.
    if (pixel) {
        EXPECT_EQ(x11Pair.nativePointOf(*pixel), row.native);
    }
}

// The second monitor starts at native column 1366, so column 5205 is its pixel 3839, and column
// 5206 is past the end. At column 1365 row 767 is the first monitor's last, and row 768 belongs to
// neither, though the second monitor reaches further down.
INSTANTIATE_TEST_SUITE_P(
        TwoScales, NativePointTest,
        ::testing::Values(
                NativeCase { "firstCorner", { 0, 0 }, DevicePixel { 0, 0, 0 } },
                NativeCase { "firstLastPixel", { 1365, 767 }, DevicePixel { 0, 1365, 767 } },
                NativeCase { "secondFirstPixel", { 1366, 0 }, DevicePixel { 1, 0, 0 } },
                NativeCase {
                        "secondLastPixel", { 1366 + 3839, 2159 }, DevicePixel { 1, 3839, 2159 } },
                NativeCase { "belowTheSmallerMonitor", { 1365, 768 }, std::nullopt },
                NativeCase { "leftOfEverything", { -1, 0 }, std::nullopt },
                NativeCase { "rightOfEverything", { 1366 + 3840, 0 }, std::nullopt }),
        [](const auto &info) { return info.param.name; });

} // namespace
} // namespace tintwell::desktop
