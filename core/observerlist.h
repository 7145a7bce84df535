#pragma once

#include "core/editorobserver.h"

#include <vector>

namespace tintwell::core {

/// Hands every notification on to each registered observer, in the order they were added.
class ObserverList final : public EditorObserver
{
public:
    void add(EditorObserver &observer);
    void remove(EditorObserver &observer);

    void textChanged(const TextBox &box) override;
    void selectionChanged(const TextBox &box) override;
    void valueChanged(const ScrollBar &bar) override;
    void rangeChanged(const ScrollBar &bar) override;
    void painted(const Swatch &box) override;
    void indicatorDrawn(const Indicator &indicator) override;
    void slotStored(int slot) override;
    void currentSlotChanged(int slot) override;
    void handlerStarted() override;
    void handlerEnded() override;

private:
    std::vector<EditorObserver *> m_observers;
};

} // namespace tintwell::core
