/*
 * Stores the new back colour before notifying the observer, if any, even when the colour is
 * unchanged.
 */
#include "core/picturebox.h"

#include "core/editorobserver.h"

namespace tintwell::core {

PictureBox::PictureBox(ControlId id, EditorObserver *observer) : m_id(id), m_observer(observer) { }

void PictureBox::setBackColor(std::uint32_t color)
{
    m_backColor = color;
    if (m_observer)
        m_observer->painted(*this);
}

} // namespace tintwell::core
