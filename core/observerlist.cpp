/*
 * Passes each notification to a list of observers, one after another, before returning to the
 * caller. The list holds plain pointers and owns none of them, so an observer must be removed
 * before it is destroyed. The loops walk m_observers itself, so no observer may be added or
 * removed from within a notification: that could invalidate the iterators in use.
 */
#include "core/observerlist.h"

#include <algorithm>

namespace tintwell::core {

void ObserverList::add(EditorObserver &observer)
{
    // An observer added twice is kept once, so it hears each event once.
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end())
        m_observers.push_back(&observer);
}

void ObserverList::remove(EditorObserver &observer)
{
    // Matches by address; an observer that is not in the list changes nothing.
    std::erase(m_observers, &observer);
}

void ObserverList::textChanged(const TextBox &box)
{
    for (EditorObserver *observer : m_observers)
        observer->textChanged(box);
}

void ObserverList::selectionChanged(const TextBox &box)
{
    for (EditorObserver *observer : m_observers)
        observer->selectionChanged(box);
}

void ObserverList::valueChanged(const ScrollBar &bar)
{
    for (EditorObserver *observer : m_observers)
        observer->valueChanged(bar);
}

void ObserverList::rangeChanged(const ScrollBar &bar)
{
    for (EditorObserver *observer : m_observers)
        observer->rangeChanged(bar);
}

void ObserverList::painted(const Swatch &box)
{
    for (EditorObserver *observer : m_observers)
        observer->painted(box);
}

void ObserverList::indicatorDrawn(const Indicator &indicator)
{
    for (EditorObserver *observer : m_observers)
        observer->indicatorDrawn(indicator);
}

void ObserverList::currentSlotChanged(int slot)
{
    for (EditorObserver *observer : m_observers)
        observer->currentSlotChanged(slot);
}

void ObserverList::slotStored(int slot)
{
    for (EditorObserver *observer : m_observers)
        observer->slotStored(slot);
}

void ObserverList::handlerStarted()
{
    for (EditorObserver *observer : m_observers)
        observer->handlerStarted();
}

void ObserverList::handlerEnded()
{
    for (EditorObserver *observer : m_observers)
        observer->handlerEnded();
}

} // namespace tintwell::core
