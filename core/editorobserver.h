#pragma once

namespace tintwell::core {

class Indicator;
class Swatch;
class ScrollBar;
class TextBox;

/// Told of every visible change of the editor's controls, in the order they happen. Each call
/// comes right after the assignment and before the change handler it raises, so a recorded
/// sequence reads like the cascade itself. The view mirrors the controls through it; tests
/// record traces with it. Callbacks must not add or remove observers.
class EditorObserver
{
public:
    virtual ~EditorObserver() = default;

    /// A field's text changed; its caret and selection may have moved with it.
    virtual void textChanged(const TextBox &) { }
    /// Only a field's caret or selection moved.
    virtual void selectionChanged(const TextBox &) { }
    /// A slider's value changed.
    virtual void valueChanged(const ScrollBar &) { }
    /// A slider's bounds or steps changed.
    virtual void rangeChanged(const ScrollBar &) { }
    /// A picture box was painted with its back colour, which may be the colour it already had.
    virtual void painted(const Swatch &) { }
    /// A box was drawn on the slot indicator.
    virtual void indicatorDrawn(const Indicator &) { }
    /// The three channel values were written into a slot of SlotColors.
    virtual void slotStored(int /*slot*/) { }
    /// CurrentSlot took a new value (a switch), before the fields are loaded from that slot.
    virtual void currentSlotChanged(int /*slot*/) { }
    /// A change handler starts, or ends. Handlers run inside the assignment that raises them,
    /// so these nest: a trace can show the depth of the cascade.
    virtual void handlerStarted() { }
    virtual void handlerEnded() { }
};

} // namespace tintwell::core
