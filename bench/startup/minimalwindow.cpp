/*
 * Builds a fixed-layout window entirely in its constructor, with no signal connected to any
 * control. Two helpers place the children at absolute pixel positions and hand them back for
 * further set-up. Each child gets the window as its parent, which therefore deletes it.
 */
#include "bench/startup/minimalwindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace tintwell::bench {

namespace {

// Returns the control's own type, so type-specific calls such as setChecked can be chained.
template<typename Control>
Control *place(Control *control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

QFrame *colourBox(QWidget *parent, QColor colour, int left, int top, int width, int height)
{
    auto *box = place(new QFrame(parent), left, top, width, height);
    // Without this the plain child would not fill itself with its palette's Window colour.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    return box;
}

} // namespace

MinimalWindow::MinimalWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Minimal 1.04"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(333, 195);

    colourBox(this, Qt::gray, 4, 4, 57, 57)->setFrameShape(QFrame::Panel);
    // Centred on the box above, 4 + (57 - 17) / 2 = 24, and visible because later siblings stack
    // on top.
    colourBox(this, Qt::gray, 24, 24, 17, 17);
    colourBox(this, Qt::black, 64, 49, 11, 11);
    colourBox(this, Qt::gray, 64, 36, 11, 11)->setFrameShape(QFrame::Box);
    colourBox(this, Qt::white, 4, 68, 325, 79);
    colourBox(this, Qt::white, 4, 147, 325, 14);

    const char *channels[] = { "R", "G", "B" };
    for (int row = 0; row < 3; ++row) {
        // The rows start at 4, 24 and 44.
        const int top = 4 + 20 * row;
        place(new QLabel(QString::fromLatin1(channels[row]), this), 80, top + 3, 9, 17);
        auto *slider = place(new QScrollBar(Qt::Horizontal, this), 90, top, 175, 18);
        slider->setRange(0, 255);
        slider->setValue(128);
        place(new QLineEdit(QStringLiteral("128"), this), 268, top, 33, 18);
        // Hexadecimal for the 128 beside it.
        place(new QLineEdit(QStringLiteral("80"), this), 300, top, 29, 18);
    }
    // Checked, as the program shows it at its first start and whenever the choice was kept on.
    place(new QCheckBox(QStringLiteral("Always on Top"), this), 4, 170, 97, 17)->setChecked(true);
    place(new QLabel(this), 108, 170, 16, 16);
    place(new QPushButton(this), 132, 166, 25, 25);
    place(new QPushButton(QStringLiteral("&Clip"), this), 164, 166, 81, 25);
    place(new QPushButton(QStringLiteral("Close"), this), 248, 166, 81, 25);
}

} // namespace tintwell::bench
