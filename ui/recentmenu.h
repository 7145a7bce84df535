#pragma once

#include "core/rgb.h"

#include <QMenu>

#include <functional>
#include <vector>

namespace tintwell::ui {

/// "Recent colours", the menu on the pipette (a right click, or the menu key on it): the colours
/// last taken from the screen, pasted or dropped, newest first, each as a small swatch and its
/// text as "&Clip" writes it, then "Clear recent colours". An empty list shows one disabled "No
/// recent colours". The items are made again each time the menu opens.
class RecentMenu : public QMenu
{
    Q_OBJECT

public:
    using Colours = std::function<std::vector<core::Rgb>()>;
    using ColourText = std::function<QString(const core::Rgb &)>;
    using Choice = std::function<void(const core::Rgb &)>;

    /// `colours` gives the list as the menu opens, `text` each colour's item text; `choose`
    /// takes a chosen colour, `clear` empties the list.
    RecentMenu(QWidget *parent, Colours colours, ColourText text, Choice choose,
               std::function<void()> clear);

private:
    void fill();

    Colours m_colours;
    ColourText m_text;
    Choice m_choose;
    std::function<void()> m_clear;
};

} // namespace tintwell::ui
