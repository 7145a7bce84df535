#pragma once

#include "core/controlid.h"
#include "core/packedcolor.h"

#include <cstdint>

namespace tintwell::core {

class EditorObserver;

/// The model of a picture box that shows nothing but its back colour (a packed colour): the two
/// swatches and the current colour box. Its view is ui::PictureBox.
class Swatch
{
public:
    explicit Swatch(ControlId id, EditorObserver *observer = nullptr);
    Swatch(const Swatch &) = delete;
    Swatch &operator=(const Swatch &) = delete;

    ControlId id() const { return m_id; }
    std::string_view name() const { return controlName(m_id); }

    std::uint32_t BackColor() const { return m_backColor; }
    /// Paints the box; the observer hears of every paint, also one with the same colour.
    void setBackColor(std::uint32_t color);

private:
    ControlId m_id;
    std::uint32_t m_backColor = kPackedButtonFace;
    EditorObserver *m_observer;
};

} // namespace tintwell::core
