#pragma once

// The desktop as the screen picker sees it: screens side by side, stacked, with gaps or left of
// and above the primary one, each with its own scale. A point of the desktop is logical (what
// window positions and sizes are measured in); a pixel of a screen's snapshot is a device pixel,
// `ratio` of them to each logical pixel.

#include <optional>
#include <vector>

namespace tintwell::core {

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

/// One screen: where it lies on the desktop, its scale, and the size of its snapshot in device
/// pixels (the size the grab really returned, which a fractional scale may round).
struct ScreenArea
{
    LogicalRect logical;
    double ratio = 1.0;
    int deviceWidth = 0;
    int deviceHeight = 0;

    /// A screen whose snapshot is its logical size times its ratio, rounded.
    static ScreenArea of(LogicalRect logical, double ratio);
};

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
    /// The pixel `dx` device pixels to the right and `dy` down, one pixel at a time: a step
    /// across a screen's edge lands on the first pixel of the screen beyond it, at the same
    /// height (or column); where no screen lies beyond, the pixel stays at the edge.
    DevicePixel step(DevicePixel from, int dx, int dy) const;

private:
    DevicePixel stepOnce(DevicePixel from, int dx, int dy) const;

    std::vector<ScreenArea> m_screens;
};

/// Where the loupe, `width` x `height` logical pixels, goes on `screen` beside `keepClear` (the
/// hot spot's pixel and the cursor drawn from it): right of it and below when it fits there,
/// each direction flipped to the other side near an edge. The loupe always lies whole on the
/// screen and never covers `keepClear`; a screen too small for that gets no loupe.
std::optional<LogicalRect> placeLoupe(const LogicalRect &screen, const LogicalRect &keepClear,
                                      double width, double height, double gap);

} // namespace tintwell::core
