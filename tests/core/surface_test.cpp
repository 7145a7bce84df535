/*
 * Checks how Surface stores, draws and clips by comparing whole pictures. The drawing tests call
 * fillBox or boxOutline with two corners on a small surface, and most pass the result to
 * picture(), which turns the pixels into rows of text, so a failure shows the drawing itself.
 * Expected rows run from y = 0 down, and x counts characters from the left.
 */
#include "core/surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintwell::core {
namespace {

constexpr PackedColor red = core::packedColor(255, 0, 0);
constexpr PackedColor blue = core::packedColor(0, 0, 255);

/// The surface as rows of characters: '.' for white, '#' for red, 'b' for blue, '?' otherwise.
std::vector<std::string> picture(const Surface &surface)
{
    std::vector<std::string> rows;
    for (int y = 0; y < surface.height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.width(); ++x) {
            const PackedColor c = surface.pixel(x, y);
            // A colour outside the three known ones becomes '?', which no expected picture
            // contains, so a stray colour fails the comparison.
            row += c == core::kPackedWhite ? '.' : c == red ? '#' : c == blue ? 'b' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Surface, StartsInItsBackgroundRowByRow)
{
    const Surface surface(3, 2, blue);
    EXPECT_EQ(surface.width(), 3);
    EXPECT_EQ(surface.height(), 2);
    EXPECT_EQ(surface.pixels().size(), 6u);
    EXPECT_EQ(picture(surface), (std::vector<std::string> { "bbb", "bbb" }));
}

TEST(Surface, PixelsAreStoredRowAfterRow)
{
    Surface surface(4, 3);
    // Equal corners fill one pixel, x = 1 and y = 2, which must sit at index 2 * 4 + 1 = 9;
    // storage by columns would put it at 1 * 3 + 2 = 5.
    surface.fillBox(1, 2, 1, 2, red);
    ASSERT_EQ(surface.pixels()[2 * 4 + 1], red);
    EXPECT_EQ(surface.pixel(1, 2), red);
}

TEST(Surface, FillBoxIncludesBothCorners)
{
    Surface surface(6, 5);
    surface.fillBox(1, 1, 3, 2, red);
    EXPECT_EQ(picture(surface),
              (std::vector<std::string> { "......", ".###..", ".###..", "......", "......" }));
}

TEST(Surface, CornersMayComeInEitherOrder)
{
    Surface forward(6, 5);
    Surface backward(6, 5);
    forward.fillBox(1, 1, 4, 3, red);
    backward.fillBox(4, 3, 1, 1, red);
    EXPECT_EQ(picture(forward), picture(backward));
    // These corners mix the orders: x rises while y falls, then the reverse, so each axis has to
    // be ordered on its own.
    forward.boxOutline(0, 4, 5, 0, blue);
    backward.boxOutline(5, 0, 0, 4, blue);
    EXPECT_EQ(picture(forward), picture(backward));
}

TEST(Surface, BoxOutlineDrawsTheBorderOnlyCornersIncluded)
{
    Surface surface(6, 5);
    surface.boxOutline(1, 0, 4, 3, red);
    EXPECT_EQ(picture(surface),
              (std::vector<std::string> { ".####.", ".#..#.", ".#..#.", ".####.", "......" }));
}

TEST(Surface, DegenerateBoxesAreLinesAndPoints)
{
    Surface surface(5, 3);
    surface.boxOutline(0, 1, 4, 1, red);
    surface.fillBox(2, 0, 2, 0, blue);
    EXPECT_EQ(picture(surface), (std::vector<std::string> { "..b..", "#####", "....." }));
}

TEST(Surface, DrawingOffTheSurfaceIsClipped)
{
    Surface surface(4, 3);
    surface.fillBox(-5, -5, 1, 0, red);
    // Only the top edge (y = 1) and the left edge (x = 2) reach the surface. The other two lie at
    // 40 and must not be pulled in to the border, so pixel (3, 2) stays white.
    surface.boxOutline(2, 1, 40, 40, blue);
    surface.fillBox(10, 10, 20, 20, red); // wholly outside: nothing
    surface.fillBox(-3, -3, -1, -1, red);
    EXPECT_EQ(picture(surface), (std::vector<std::string> { "##..", "..bb", "..b." }));
}

TEST(Surface, AnEmptySurfaceTakesDrawingQuietly)
{
    Surface surface(0, 0);
    surface.fillBox(0, 0, 10, 10, red);
    surface.boxOutline(0, 0, 10, 10, red);
    EXPECT_TRUE(surface.pixels().empty());
}

TEST(Surface, ANegativeSizeIsRefused)
{
    EXPECT_THROW(Surface(-1, 4), std::invalid_argument);
}

} // namespace
} // namespace tintwell::core
