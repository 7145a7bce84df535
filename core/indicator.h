#pragma once

#include "core/controlid.h"
#include "core/packedcolor.h"
#include "core/surface.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tintwell::core {

class EditorObserver;

/// The slot indicator: an 11 x 11 persistent image of packed colours, in pixel coordinates.
class Indicator
{
public:
    static constexpr int Size = 11;

    explicit Indicator(ControlId id, EditorObserver *observer = nullptr);
    Indicator(const Indicator &) = delete;
    Indicator &operator=(const Indicator &) = delete;

    ControlId id() const { return m_id; }
    std::string_view name() const { return controlName(m_id); }

    /// The pixel at (x, y); outside the image, the button face colour.
    std::uint32_t pixel(int x, int y) const;
    /// Row by row, Size x Size pixels.
    std::span<const PackedColor> pixels() const { return m_image.pixels(); }

    /// A filled box between two corners, both included, in either order; clipped to the image.
    void fillBox(int x1, int y1, int x2, int y2, std::uint32_t color);
    /// The one-pixel outline of the same box.
    void boxOutline(int x1, int y1, int x2, int y2, std::uint32_t color);

private:
    ControlId m_id;
    Surface m_image { Size, Size, kPackedButtonFace };
    EditorObserver *m_observer;
};

} // namespace tintwell::core
