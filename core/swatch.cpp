/*
 * Stores a box's colour, then tells the optional observer, which can already read the new value.
 */
#include "core/swatch.h"

#include "core/editorobserver.h"

namespace tintwell::core {

Swatch::Swatch(ControlId id, EditorObserver *observer) : m_id(id), m_observer(observer) { }

void Swatch::setBackColor(std::uint32_t color)
{
    m_backColor = color;
    if (m_observer)
        m_observer->painted(*this);
}

} // namespace tintwell::core
