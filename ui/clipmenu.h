#pragma once

#include "core/colortext.h"
#include "core/hextext.h"
#include "core/rgb.h"

#include <QMenu>

#include <functional>
#include <string>
#include <vector>

class QAction;

namespace tintwell::ui {

/// The menu on "&Clip" (a right click, or the menu key on the button): one "Copy as" item for
/// each web form and the colour's name, each showing the text it copies of the current colour
/// ("Copy as hsl(30 100% 50%)", "Copy as ≈ darkorange" for a name that is only the nearest), and
/// the choice of lower-case hexadecimal digits for every colour text the program writes.
class ClipMenu : public QMenu
{
    Q_OBJECT

public:
    using ColourSource = std::function<core::Rgb()>;
    using Copier = std::function<void(const std::string &text)>;

    /// `colour` gives the colour to copy as the menu opens; `copy` copies a chosen text.
    /// `hexCase` is read and switched by the menu's check item.
    ClipMenu(QWidget *parent, ColourSource colour, Copier copy, core::HexCase &hexCase);

private:
    /// Each item's text for the colour now.
    void relabel();

    ColourSource m_colour;
    Copier m_copy;
    core::HexCase &m_hexCase;
    std::vector<std::pair<QAction *, core::ColorFormat>> m_forms;
    QAction *m_lowerCase = nullptr;
};

} // namespace tintwell::ui
