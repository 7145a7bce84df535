#pragma once

#include "core/packedcolor.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tintwell::core {

/// A colour as the surfaces hold it: red + 256 x green + 65536 x blue (packedColor), the top
/// byte zero.
using PackedColor = std::uint32_t;

/// A persistent image of packed colours, the one rasteriser of the program: the slot indicator
/// and both palette surfaces draw their boxes into it. What is drawn stays until it is drawn
/// over, so a window only ever paints this image as it is.
///
/// Pixels are held row by row from the top, left to right within a row, one PackedColor each;
/// pixel (x, y) is pixels()[y * width() + x]. In memory on a little-endian machine each pixel
/// reads red, green, blue, 0, which is an RGBX 8888 image with no conversion.
class Surface
{
public:
    Surface(int width, int height, PackedColor background = kPackedWhite);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::span<const PackedColor> pixels() const { return m_pixels; }

    /// The colour at (x, y), which must lie on the surface.
    PackedColor pixel(int x, int y) const;

    /// Fills the box between two corners, both included, in either order. What lies off the
    /// surface is clipped.
    void fillBox(int x1, int y1, int x2, int y2, PackedColor color);
    /// Draws the one-pixel outline of the same box as fillBox, corners included.
    void boxOutline(int x1, int y1, int x2, int y2, PackedColor color);

private:
    void fillClipped(int left, int top, int right, int bottom, PackedColor color);

    int m_width;
    int m_height;
    std::vector<PackedColor> m_pixels;
};

} // namespace tintwell::core
