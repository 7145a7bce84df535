#pragma once

#include "core/flag16.h"

#include <QRectF>

#include <cstdint>
#include <functional>

class QWidget;

namespace tintwell::ui {

/// The main window as its two modal windows (the Configuration dialog and the screen picker)
/// see it: the window they belong to, its topmost property, its frame in twips, and the flag
/// that remembers whether it was topmost when the current modal window opened. The main window
/// builds it, so the modal windows know nothing of the main window itself.
struct ModalOwner
{
    QWidget *window = nullptr; ///< parent of the modal window (modality, icon, stacking)
    std::function<std::int16_t()> OnTop; ///< reads the main window's OnTop
    std::function<void(std::int16_t)> setOnTop; ///< sets it: core::kFlagTrue enters the band
    std::function<QRectF()> frameTwips; ///< the main window's Left, Top, Width, Height (twips)
    std::int16_t &WasOnTop;

    /// Run before a modal window opens: a topmost main window would cover it, so it leaves the
    /// band and the flag remembers that it has to come back.
    void leaveTopmostBand() const;
    /// Run when a modal window unloads, however it closed.
    void restoreTopmostBand() const;
};

} // namespace tintwell::ui
