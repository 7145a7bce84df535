#pragma once

// What assistive tools (screen readers, AT-SPI clients) hear of a colour, in every window, and
// how a window puts the view of one of our own widgets into Qt's accessibility. The views are
// beside their widgets (mainwindow/accessiblepicturebox.h, picker/accessiblepicker.h); Qt's own
// widgets need nothing.

#include <QAccessible>
#include <QColor>
#include <QString>

namespace tintwell::ui {

/// A colour as a screen reader should say it: "#336699, red 51, green 102, blue 153".
QString colourWords(const QColor &color);

/// Has Qt's accessibility describe every widget of class `Widget` through a `View` made for it;
/// any number of calls install once.
template<typename Widget, typename View>
void installAccessibleView()
{
    static const bool installed = [] {
        QAccessible::installFactory(
                [](const QString &className, QObject *object) -> QAccessibleInterface * {
                    if (object && object->isWidgetType()
                        && className == QLatin1String(Widget::staticMetaObject.className()))
                        return new View(static_cast<Widget *>(object));
                    return nullptr;
                });
        return true;
    }();
    (void)installed;
}

} // namespace tintwell::ui
