#pragma once

// The desktop as the screen picker sees it: screens side by side, stacked, with gaps or left of
// and above the primary one, each with its own scale. A point of the desktop is logical (what
// window positions and sizes are measured in); a pixel of a screen's snapshot is a device pixel,
// `ratio` of them to each logical pixel. Where the screens meet is measured on the physical
// desktop, which with several scales is not the logical one: on X11 each screen keeps its native
// origin while only its size is divided by its ratio, so logical rectangles can leave gaps or
// overlap where the monitors touch.

#include <optional>
#include <vector>

namespace tintwell::desktop {

struct LogicalPoint
{
    double x = 0.0;
    double y = 0.0;
};

/// A rectangle of the desktop in logical pixels; it holds the points from x up to, not
/// including, x + width (and likewise for y).
struct LogicalRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(LogicalPoint p) const
    {
        return p.x >= x && p.x < right() && p.y >= y && p.y < bottom();
    }
    bool intersects(const LogicalRect &other) const
    {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
};

/// A size in whole device pixels.
struct DeviceSize
{
    int width = 0;
    int height = 0;

    friend bool operator==(const DeviceSize &, const DeviceSize &) = default;
};

/// How many device pixels a screen of `logical` size has at `ratio` device pixels per logical
/// pixel: each side rounded to the nearest pixel, as the window system sizes it.
DeviceSize deviceSizeOf(const LogicalRect &logical, double ratio);

/// How the screens of a platform lie among each other, as the monitors touch.
enum class Placement {
    /// By their logical rectangles: natively on Wayland, where the compositor lays them out so.
    Logical,
    /// By their native pixels: on X11 (and so on XWayland, whose native pixels are the
    /// compositor's logical ones), where Qt keeps each screen's native origin as its logical one
    /// and divides only its size by its ratio.
    Native,
};

/// One screen: where it lies on the desktop, its scale, and the size of its snapshot in device
/// pixels (the size the grab really returned, which a fractional scale may round).
struct ScreenArea
{
    LogicalRect logical;
    double ratio = 1.0;
    int deviceWidth = 0;
    int deviceHeight = 0;
    /// Where the screen lies among the others, as the monitors touch: its logical rectangle, or
    /// by native placement its native one (its logical origin, one unit per device pixel).
    LogicalRect physical;
};

/// The screen at `logical` and `ratio`, placed by `placement`, whose snapshot is `device` pixels.
ScreenArea screenArea(const LogicalRect &logical, double ratio, Placement placement,
                      DeviceSize device);
/// The same for a snapshot of the screen's own device size (deviceSizeOf).
ScreenArea screenArea(const LogicalRect &logical, double ratio, Placement placement);

/// A point in native pixels, the window system's own (on X11 the root window's).
struct NativePoint
{
    int x = 0;
    int y = 0;

    friend bool operator==(const NativePoint &, const NativePoint &) = default;
};

/// A rectangle of native pixels.
struct NativeRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const NativeRect &, const NativeRect &) = default;
};

/// Where a screen's device pixels lie in native pixels: at its logical origin, one native pixel
/// per device pixel, as Qt lays out the screens of X11 (the root window's rectangle of the
/// screen). Its origin is rounded should it not be whole.
NativeRect nativeRectOf(const ScreenArea &area);

/// One pixel of one screen's snapshot.
struct DevicePixel
{
    int screen = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const DevicePixel &, const DevicePixel &) = default;
};

class ScreenLayout
{
public:
    explicit ScreenLayout(std::vector<ScreenArea> screens);

    const std::vector<ScreenArea> &screens() const { return m_screens; }

    /// The screen holding a point, or none in a gap between screens or off the desktop.
    std::optional<int> screenAt(LogicalPoint point) const;
    /// The device pixel under a point of the given screen; a point outside that screen gives
    /// the nearest pixel of its edge.
    DevicePixel pixelOn(int screen, LogicalPoint point) const;
    /// The device pixel under a point of the desktop, on whichever screen holds it.
    std::optional<DevicePixel> pixelAt(LogicalPoint point) const;
    /// The logical area a device pixel covers.
    LogicalRect areaOf(DevicePixel pixel) const;
    /// The device pixel at a native point, on whichever screen's native rectangle
    /// (nativeRectOf) holds it; none off every screen.
    std::optional<DevicePixel> pixelAtNative(NativePoint point) const;
    /// The native point of a device pixel.
    NativePoint nativePointOf(DevicePixel pixel) const;
    /// The pixel `dx` device pixels to the right and `dy` down, one pixel at a time. A step off
    /// a screen's edge goes on to the nearest screen beyond it (over any gap) that lies along the
    /// same physical row (or column): it lands on that screen's pixel next to the edge, in the
    /// device row nearest to the middle of the row left (the first of two equally near). Where
    /// no screen lies beyond, the pixel stays at the edge.
    DevicePixel step(DevicePixel from, int dx, int dy) const;

private:
    DevicePixel stepOnce(DevicePixel from, int dx, int dy) const;
    DevicePixel stepAcross(DevicePixel from, bool horizontal, int direction) const;

    std::vector<ScreenArea> m_screens;
};

/// Where the loupe, `width` x `height` logical pixels, goes on `screen` beside `keepClear` (the
/// hot spot's pixel and the cursor drawn from it): right of it and below when it fits there,
/// each direction flipped to the other side near an edge. The loupe always lies whole on the
/// screen and never covers `keepClear`; a screen too small for that gets no loupe.
std::optional<LogicalRect> placeLoupe(const LogicalRect &screen, const LogicalRect &keepClear,
                                      double width, double height, double gap);

} // namespace tintwell::desktop
