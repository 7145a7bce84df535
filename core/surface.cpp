/*
 * Holds an image as one array of rows and draws filled or outlined boxes into it. fillBox and
 * boxOutline put the corners in order, and fillClipped, which relies on that order, cuts the box
 * to the surface and writes the pixels.
 */
#include "core/surface.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <stdexcept>

namespace tintwell::core {

namespace {

int checkedSize(int size)
{
    if (size < 0)
        throw std::invalid_argument("a surface cannot have a negative size");
    return size;
}

} // namespace

// The array's size is computed from both members, so they must stay declared before it; checking
// them first keeps a negative size from turning into a huge unsigned one.
Surface::Surface(int width, int height, PackedColor background)
    : m_width(checkedSize(width)),
      m_height(checkedSize(height)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), background)
{
}

PackedColor Surface::pixel(int x, int y) const
{
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height);
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                    + static_cast<std::size_t>(x)];
}

void Surface::fillBox(int x1, int y1, int x2, int y2, PackedColor color)
{
    fillClipped(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), color);
}

void Surface::boxOutline(int x1, int y1, int x2, int y2, PackedColor color)
{
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // Each edge is clipped by itself, so an edge off the surface is left out, not drawn along the
    // border.
    fillClipped(left, top, right, top, color);
    fillClipped(left, bottom, right, bottom, color);
    fillClipped(left, top, left, bottom, color);
    fillClipped(right, top, right, bottom, color);
}

void Surface::fillClipped(int left, int top, int right, int bottom, PackedColor color)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width - 1);
    bottom = std::min(bottom, m_height - 1);
    // On a width of 10, a box from 12 to 15 becomes 12 to 9 and draws nothing.
    if (left > right || top > bottom)
        return;
    for (int y = top; y <= bottom; ++y) {
        const auto row = m_pixels.begin()
                + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(m_width);
        std::fill(row + left, row + right + 1, color);
    }
}

} // namespace tintwell::core
