#include "core/scrollbar.h"

#include "core/editorobserver.h"

#include <algorithm>
#include <utility>

namespace tintwell::core {

ScrollBar::ScrollBar(ControlId id, std::function<void()> change, EditorObserver *observer)
    : m_id(id), m_change(std::move(change)), m_observer(observer)
{
}

void ScrollBar::setValue(int value)
{
    // Min may lie above Max (a slider that runs backwards); the value stays between the two.
    value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (value == m_value)
        return;
    m_value = value;
    if (m_observer)
        m_observer->valueChanged(*this);
    if (m_change)
        m_change();
}

void ScrollBar::setMin(int min)
{
    if (min == m_min)
        return;
    m_min = min;
    boundsChanged();
}

void ScrollBar::setMax(int max)
{
    if (max == m_max)
        return;
    m_max = max;
    boundsChanged();
}

void ScrollBar::setSmallChange(int step)
{
    if (step == m_smallChange)
        return;
    m_smallChange = step;
    if (m_observer)
        m_observer->rangeChanged(*this);
}

void ScrollBar::setLargeChange(int step)
{
    if (step == m_largeChange)
        return;
    m_largeChange = step;
    if (m_observer)
        m_observer->rangeChanged(*this);
}

void ScrollBar::boundsChanged()
{
    if (m_observer)
        m_observer->rangeChanged(*this);
    // A value left outside the new bounds follows them, as a change like any other.
    setValue(m_value);
}

} // namespace tintwell::core
