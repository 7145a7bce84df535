#pragma once

#include "ui/form7context.h"

#include <QWidget>

namespace tintwell::ui {

/// The main window: the colour editor, both palettes and the bottom row of buttons.
/// Construction runs Form_Load (settings, clip format, SetupWindow); closing runs Form_Unload.
class Form7 : public QWidget
{
    Q_OBJECT

public:
    explicit Form7(Form7Context context, QWidget *parent = nullptr);

private:
    Form7Context m_context;
};

} // namespace tintwell::ui
