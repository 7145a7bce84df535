#pragma once

#include <QWidget>

namespace tintwell::ui {

/// The main window: the colour editor, both palettes and the bottom row of buttons.
class Form7 : public QWidget
{
    Q_OBJECT

public:
    explicit Form7(QWidget *parent = nullptr);
};

} // namespace tintwell::ui
