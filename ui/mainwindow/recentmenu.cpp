/*
 * Builds a menu of colours that is filled afresh each time it is about to show, so it holds no
 * list of its own to keep in step. The colours, their text and both actions come from callables
 * given at construction, and these must stay callable as long as the menu lives.
 */
#include "ui/mainwindow/recentmenu.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace tintwell::ui {

namespace {

/// The colour as a small framed swatch, drawn at the screen's own scale.
QIcon swatchIcon(const core::Rgb &colour, qreal ratio)
{
    constexpr int kSide = 16;
    // Sized in device pixels, 32 by 32 at a ratio of 2, while the painter below still counts 16
    // logical ones.
    QPixmap pixmap(QSize(kSide, kSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(QColor(64, 64, 64));
    QPainter painter(&pixmap);
    painter.fillRect(QRect(1, 1, kSide - 2, kSide - 2), QColor(colour[0], colour[1], colour[2]));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

RecentMenu::RecentMenu(QWidget *parent, Colours colours, ColourText text, Choice choose,
                       std::function<void()> clear)
    : QMenu(tr("Recent colours"), parent),
      m_colours(std::move(colours)),
      m_text(std::move(text)),
      m_choose(std::move(choose)),
      m_clear(std::move(clear))
{
    setObjectName(QStringLiteral("RecentMenu"));
    setAccessibleName(tr("Recent colours"));
    connect(this, &QMenu::aboutToShow, this, &RecentMenu::fill);
}

void RecentMenu::fill()
{
    // QMenu's own clear(), which drops the rows of the last opening; m_clear is the caller's.
    clear();
    const std::vector<core::Rgb> colours = m_colours();
    if (colours.empty()) {
        addAction(tr("No recent colours"))->setEnabled(false);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    for (const core::Rgb &colour : colours) {
        // An & in a menu's text marks its key; the clip text is shown as it is copied.
        QString text = m_text(colour);
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = addAction(swatchIcon(colour, ratio), text);
        // The colour is captured by copy, since the local list is gone when a row is triggered.
        connect(item, &QAction::triggered, this, [this, colour] { m_choose(colour); });
    }
    addSeparator();
    QAction *clearItem = addAction(tr("Clear recent colours"));
    clearItem->setObjectName(QStringLiteral("ClearRecent"));
    connect(clearItem, &QAction::triggered, this, [this] { m_clear(); });
}

} // namespace tintwell::ui
