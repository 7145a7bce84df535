#include "core/indicator.h"

#include "core/editorobserver.h"

#include <algorithm>

namespace tintwell::core {

Indicator::Indicator(ControlId id, EditorObserver *observer) : m_id(id), m_observer(observer)
{
    m_pixels.fill(kPackedButtonFace);
}

std::uint32_t Indicator::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return kPackedButtonFace;
    return m_pixels[indexOf(x, y)];
}

void Indicator::plot(int x, int y, std::uint32_t color)
{
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return;
    m_pixels[indexOf(x, y)] = color;
}

void Indicator::fillBox(int x1, int y1, int x2, int y2, std::uint32_t color)
{
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), Size - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), Size - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            plot(x, y, color);
    if (m_observer)
        m_observer->indicatorDrawn(*this);
}

void Indicator::boxOutline(int x1, int y1, int x2, int y2, std::uint32_t color)
{
    // Corners are clamped to a range just wider than the image, so a huge box cannot make the
    // loops run long, while its sides outside the image are still left out by plot().
    const int left = std::clamp(std::min(x1, x2), -1, Size);
    const int right = std::clamp(std::max(x1, x2), -1, Size);
    const int top = std::clamp(std::min(y1, y2), -1, Size);
    const int bottom = std::clamp(std::max(y1, y2), -1, Size);
    for (int x = left; x <= right; ++x) {
        plot(x, top, color);
        plot(x, bottom, color);
    }
    for (int y = top; y <= bottom; ++y) {
        plot(left, y, color);
        plot(right, y, color);
    }
    if (m_observer)
        m_observer->indicatorDrawn(*this);
}

} // namespace tintwell::core
