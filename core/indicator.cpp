/*
 * Draws boxes into the indicator's image, then notifies the observer, if there is one, so that it
 * finds the new box already in place.
 */
#include "core/indicator.h"

#include "core/editorobserver.h"

namespace tintwell::core {

Indicator::Indicator(ControlId id, EditorObserver *observer) : m_id(id), m_observer(observer) { }

std::uint32_t Indicator::pixel(int x, int y) const
{
    // Coordinates 0 to 10 reach the image; -1 or 11 gives the button face colour.
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return kPackedButtonFace;
    return m_image.pixel(x, y);
}

void Indicator::fillBox(int x1, int y1, int x2, int y2, std::uint32_t color)
{
    m_image.fillBox(x1, y1, x2, y2, color);
    if (m_observer)
        m_observer->indicatorDrawn(*this);
}

void Indicator::boxOutline(int x1, int y1, int x2, int y2, std::uint32_t color)
{
    m_image.boxOutline(x1, y1, x2, y2, color);
    if (m_observer)
        m_observer->indicatorDrawn(*this);
}

} // namespace tintwell::core
