#pragma once

#include "core/controlid.h"

#include <functional>

namespace tintwell::core {

class EditorObserver;

/// A horizontal slider without a window. Starts with the usual defaults (Value 0, Min 0,
/// Max 32767, SmallChange 1, LargeChange 1) until the window's set-up gives it its range.
///
/// Value stays within the bounds: setValue clamps, and moving a bound past the value moves the
/// value with it. A value that does not change raises nothing; one that does tells the observer
/// and then runs the change handler to its end.
class ScrollBar
{
public:
    explicit ScrollBar(ControlId id, std::function<void()> change = {},
                       EditorObserver *observer = nullptr);
    ScrollBar(const ScrollBar &) = delete;
    ScrollBar &operator=(const ScrollBar &) = delete;

    ControlId id() const { return m_id; }
    std::string_view name() const { return controlName(m_id); }

    int Value() const { return m_value; }
    /// Both the program's assignment and the user's move (an arrow, the track, a key or the
    /// release of the thumb).
    void setValue(int value);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int SmallChange() const { return m_smallChange; }
    int LargeChange() const { return m_largeChange; }
    void setMin(int min);
    void setMax(int max);
    void setSmallChange(int step);
    void setLargeChange(int step);

private:
    void boundsChanged();

    ControlId m_id;
    int m_value = 0;
    int m_min = 0;
    int m_max = 32767;
    int m_smallChange = 1;
    int m_largeChange = 1;
    std::function<void()> m_change;
    EditorObserver *m_observer;
};

} // namespace tintwell::core
