#pragma once

#include <QWidget>

namespace tintwell::bench {

/// The yardstick for the start-up figures: a fixed-size Qt Widgets window with the same kinds
/// and number of controls as the main window, in the same places, and nothing behind them
/// (no files, no settings, no palette drawing).
class MinimalWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MinimalWindow(QWidget *parent = nullptr);
};

} // namespace tintwell::bench
