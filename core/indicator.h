#pragma once

#include "core/controlid.h"
#include "core/packedcolor.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tintwell::core {

class EditorObserver;

/// The slot indicator: an 11 x 11 persistent image of packed colours, in pixel coordinates.
class Indicator
{
public:
    static constexpr int Size = 11;
    static constexpr std::size_t PixelCount = std::size_t { Size } * Size;

    explicit Indicator(ControlId id, EditorObserver *observer = nullptr);
    Indicator(const Indicator &) = delete;
    Indicator &operator=(const Indicator &) = delete;

    ControlId id() const { return m_id; }
    std::string_view name() const { return controlName(m_id); }

    /// The pixel at (x, y); outside the image, the button face colour.
    std::uint32_t pixel(int x, int y) const;
    /// Row by row, Size x Size pixels.
    const std::array<std::uint32_t, PixelCount> &pixels() const { return m_pixels; }

    /// A filled box between two corners, both included, in either order; clipped to the image.
    void fillBox(int x1, int y1, int x2, int y2, std::uint32_t color);
    /// The one-pixel outline of the same box.
    void boxOutline(int x1, int y1, int x2, int y2, std::uint32_t color);

private:
    static std::size_t indexOf(int x, int y)
    {
        return static_cast<std::size_t>(y) * Size + static_cast<std::size_t>(x);
    }
    void plot(int x, int y, std::uint32_t color);

    ControlId m_id;
    std::array<std::uint32_t, PixelCount> m_pixels;
    EditorObserver *m_observer;
};

} // namespace tintwell::core
