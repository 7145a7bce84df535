/*
 * Measures a QScreen by its Qt geometry and ratio, places it by the kind of desktop, and derives
 * its native pixel rectangle from that same measurement.
 */
#include "desktop/screenarea.h"

#include "desktop/currentdesktop.h"

#include <QScreen>

namespace tintwell::desktop {

Placement screenPlacement()
{
    return currentDesktop() == Desktop::NativeWayland ? Placement::Logical : Placement::Native;
}

ScreenArea screenAreaOf(const QScreen &screen)
{
    const QRect geometry = screen.geometry();
    return screenArea({ static_cast<double>(geometry.x()), static_cast<double>(geometry.y()),
                        static_cast<double>(geometry.width()),
                        static_cast<double>(geometry.height()) },
                      screen.devicePixelRatio(), screenPlacement());
}

QRect nativeRectOf(const QScreen &screen)
{
    // The ScreenArea argument picks the overload that returns a NativeRect, so this is no
    // recursion.
    const NativeRect native = nativeRectOf(screenAreaOf(screen));
    return { native.x, native.y, native.width, native.height };
}

} // namespace tintwell::desktop
