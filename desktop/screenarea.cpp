/*
 * Hands a Qt screen's geometry to the core layout code and turns the answer back into Qt types;
 * nativeRectOf builds on screenAreaOf, which asks screenPlacement anew on each call.
 */
#include "desktop/screenarea.h"

#include "desktop/currentdesktop.h"

#include <QScreen>

namespace tintwell::desktop {

core::Placement screenPlacement()
{
    return currentDesktop() == Desktop::NativeWayland ? core::Placement::Logical
                                                      : core::Placement::Native;
}

core::ScreenArea screenAreaOf(const QScreen &screen)
{
    // These are logical units, so the ratio goes along for core to work out the device size.
    const QRect geometry = screen.geometry();
    return core::screenArea({ static_cast<double>(geometry.x()), static_cast<double>(geometry.y()),
                              static_cast<double>(geometry.width()),
                              static_cast<double>(geometry.height()) },
                            screen.devicePixelRatio(), screenPlacement());
}

QRect nativeRectOf(const QScreen &screen)
{
    const core::NativeRect native = core::nativeRectOf(screenAreaOf(screen));
    return { native.x, native.y, native.width, native.height };
}

} // namespace tintwell::desktop
