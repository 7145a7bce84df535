#pragma once

#include "ui/modalowner.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace tintwell::ui::test {

/// A stand-in for the main window as the modal windows see it: a real top-level widget, its
/// OnTop calls recorded, its frame at a fixed place in twips.
struct ModalHost
{
    QWidget window;
    std::int16_t onTop = 0;
    std::int16_t WasOnTop = 0;
    std::vector<std::int16_t> onTopCalls;
    QRectF frame { 3000.0, 1500.0, 5055.0, 3435.0 };

    ModalOwner owner()
    {
        return ModalOwner { &window, [this] { return onTop; },
                            [this](std::int16_t value) {
                                onTopCalls.push_back(value);
                                onTop = value;
                            },
                            [this] { return frame; }, WasOnTop };
    }
};

/// Runs `action` on the modal window as soon as it is open (after `exec()` has started), and
/// tries again for a second when it is not open yet.
inline void whenModalOpens(std::function<void(QWidget &)> action, int triesLeft = 100)
{
    QTimer::singleShot(triesLeft == 100 ? 0 : 10, qApp, [action = std::move(action), triesLeft] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(*modal);
        else if (triesLeft > 0)
            whenModalOpens(action, triesLeft - 1);
    });
}

} // namespace tintwell::ui::test
