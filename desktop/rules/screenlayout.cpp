#include "desktop/rules/screenlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tintwell::desktop {

namespace {

/// How far a point may miss a device pixel's boundary, in device pixels, and still count as on
/// it: a fractional scale gives boundaries no double holds exactly.
constexpr double kOnBoundary = 1e-6;

/// One axis of a screen on the physical desktop: where it starts, how long it is there, and how
/// many device pixels lie along it.
struct Axis
{
    double start = 0.0;
    double length = 0.0;
    int pixels = 0;

    double end() const { return start + length; }
    bool holds(double point) const { return point >= start && point < end(); }
    double middleOf(int pixel) const { return start + (pixel + 0.5) * length / pixels; }
    /// The device pixel that starts at `point` or holds it.
    int pixelFrom(double point) const { return clamped(std::floor(offset(point) + kOnBoundary)); }
    /// The device pixel that ends at `point` or holds it.
    int pixelUpTo(double point) const
    {
        return clamped(std::ceil(offset(point) - kOnBoundary) - 1);
    }

private:
    double offset(double point) const { return (point - start) * pixels / length; }
    int clamped(double pixel) const
    {
        return static_cast<int>(std::clamp(pixel, 0.0, static_cast<double>(pixels - 1)));
    }
};

Axis axisOf(const ScreenArea &area, bool horizontal)
{
    return horizontal ? Axis { area.physical.x, area.physical.width, area.deviceWidth }
                      : Axis { area.physical.y, area.physical.height, area.deviceHeight };
}

int deviceIndex(double logicalOffset, double ratio, int deviceSize)
{
    // A pointer on a device pixel's boundary arrives as that pixel divided by the ratio, which
    // times the ratio again may come out a hair short of it.
    const double index = std::floor(logicalOffset * ratio + kOnBoundary);
    return static_cast<int>(
            std::clamp(index, 0.0, static_cast<double>(std::max(deviceSize - 1, 0))));
}

/// One axis of the loupe's place: after the area kept clear when it fits before the screen's
/// end, else before the area when that fits, else as close as the screen allows.
std::optional<double> placeAlong(double screenStart, double screenEnd, double clearStart,
                                 double clearEnd, double size, double gap, bool &clear)
{
    const double after = std::ceil(clearEnd + gap);
    if (after + size <= screenEnd) {
        clear = true;
        return after;
    }
    const double before = std::floor(clearStart - gap) - size;
    if (before >= screenStart) {
        clear = true;
        return before;
    }
    if (screenEnd - screenStart < size)
        return std::nullopt;
    clear = false;
    return std::clamp(after, screenStart, screenEnd - size);
}

} // namespace

DeviceSize deviceSizeOf(const LogicalRect &logical, double ratio)
{
    return { static_cast<int>(std::lround(logical.width * ratio)),
             static_cast<int>(std::lround(logical.height * ratio)) };
}

ScreenArea screenArea(const LogicalRect &logical, double ratio, Placement placement,
                      DeviceSize device)
{
    ScreenArea area { logical, ratio, device.width, device.height, logical };
    if (placement == Placement::Native) {
        const NativeRect native = nativeRectOf(area);
        area.physical = { static_cast<double>(native.x), static_cast<double>(native.y),
                          static_cast<double>(native.width), static_cast<double>(native.height) };
    }
    return area;
}

ScreenArea screenArea(const LogicalRect &logical, double ratio, Placement placement)
{
    return screenArea(logical, ratio, placement, deviceSizeOf(logical, ratio));
}

NativeRect nativeRectOf(const ScreenArea &area)
{
    return { static_cast<int>(std::lround(area.logical.x)),
             static_cast<int>(std::lround(area.logical.y)), area.deviceWidth, area.deviceHeight };
}

ScreenLayout::ScreenLayout(std::vector<ScreenArea> screens) : m_screens(std::move(screens)) { }

std::optional<int> ScreenLayout::screenAt(LogicalPoint point) const
{
    for (std::size_t i = 0; i < m_screens.size(); ++i) {
        if (m_screens[i].logical.contains(point))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

DevicePixel ScreenLayout::pixelOn(int screen, LogicalPoint point) const
{
    const ScreenArea &area = m_screens.at(static_cast<std::size_t>(screen));
    return { screen, deviceIndex(point.x - area.logical.x, area.ratio, area.deviceWidth),
             deviceIndex(point.y - area.logical.y, area.ratio, area.deviceHeight) };
}

std::optional<DevicePixel> ScreenLayout::pixelAt(LogicalPoint point) const
{
    if (const std::optional<int> screen = screenAt(point))
        return pixelOn(*screen, point);
    return std::nullopt;
}

LogicalRect ScreenLayout::areaOf(DevicePixel pixel) const
{
    const ScreenArea &area = m_screens.at(static_cast<std::size_t>(pixel.screen));
    return { area.logical.x + pixel.x / area.ratio, area.logical.y + pixel.y / area.ratio,
             1.0 / area.ratio, 1.0 / area.ratio };
}

std::optional<DevicePixel> ScreenLayout::pixelAtNative(NativePoint point) const
{
    for (std::size_t i = 0; i < m_screens.size(); ++i) {
        const NativeRect native = nativeRectOf(m_screens[i]);
        const int x = point.x - native.x;
        const int y = point.y - native.y;
        if (x >= 0 && x < native.width && y >= 0 && y < native.height)
            return DevicePixel { static_cast<int>(i), x, y };
    }
    return std::nullopt;
}

NativePoint ScreenLayout::nativePointOf(DevicePixel pixel) const
{
    const NativeRect native = nativeRectOf(m_screens.at(static_cast<std::size_t>(pixel.screen)));
    return { native.x + pixel.x, native.y + pixel.y };
}

DevicePixel ScreenLayout::step(DevicePixel from, int dx, int dy) const
{
    for (int i = 0; i < std::abs(dx); ++i)
        from = stepOnce(from, dx > 0 ? 1 : -1, 0);
    for (int i = 0; i < std::abs(dy); ++i)
        from = stepOnce(from, 0, dy > 0 ? 1 : -1);
    return from;
}

DevicePixel ScreenLayout::stepOnce(DevicePixel from, int dx, int dy) const
{
    const ScreenArea &area = m_screens.at(static_cast<std::size_t>(from.screen));
    const DevicePixel next { from.screen, from.x + dx, from.y + dy };
    if (next.x >= 0 && next.x < area.deviceWidth && next.y >= 0 && next.y < area.deviceHeight)
        return next;
    return dx != 0 ? stepAcross(from, true, dx) : stepAcross(from, false, dy);
}

DevicePixel ScreenLayout::stepAcross(DevicePixel from, bool horizontal, int direction) const
{
    const ScreenArea &area = m_screens.at(static_cast<std::size_t>(from.screen));
    const double middle = axisOf(area, !horizontal).middleOf(horizontal ? from.y : from.x);
    const Axis leaving = axisOf(area, horizontal);
    const double edge = direction > 0 ? leaving.end() : leaving.start;
    // The nearest screen beyond the edge along the same row; one that overlaps the screen left
    // is entered at the edge, any other at its own near side.
    std::optional<std::size_t> nearest;
    double entry = 0.0;
    for (std::size_t i = 0; i < m_screens.size(); ++i) {
        const Axis along = axisOf(m_screens[i], horizontal);
        const Axis across = axisOf(m_screens[i], !horizontal);
        const bool beyond = direction > 0 ? along.end() > edge : along.start < edge;
        if (static_cast<int>(i) == from.screen || along.pixels <= 0 || across.pixels <= 0
            || !across.holds(middle) || !beyond)
            continue;
        const double at = direction > 0 ? std::max(along.start, edge) : std::min(along.end(), edge);
        if (!nearest || std::abs(at - edge) < std::abs(entry - edge)) {
            nearest = i;
            entry = at;
        }
    }
    if (!nearest)
        return from;
    const ScreenArea &next = m_screens[*nearest];
    const Axis along = axisOf(next, horizontal);
    const int alongPixel = direction > 0 ? along.pixelFrom(entry) : along.pixelUpTo(entry);
    // Of two device rows equally near the middle (a row at scale 1 beside two at scale 2), the
    // first.
    const int acrossPixel = axisOf(next, !horizontal).pixelUpTo(middle);
    const int screen = static_cast<int>(*nearest);
    return horizontal ? DevicePixel { screen, alongPixel, acrossPixel }
                      : DevicePixel { screen, acrossPixel, alongPixel };
}

std::optional<LogicalRect> placeLoupe(const LogicalRect &screen, const LogicalRect &keepClear,
                                      double width, double height, double gap)
{
    bool clearX = false;
    bool clearY = false;
    const std::optional<double> x = placeAlong(screen.x, screen.right(), keepClear.x,
                                               keepClear.right(), width, gap, clearX);
    const std::optional<double> y = placeAlong(screen.y, screen.bottom(), keepClear.y,
                                               keepClear.bottom(), height, gap, clearY);
    if (!x || !y)
        return std::nullopt;
    const LogicalRect loupe { *x, *y, width, height };
    // Beside the area on one axis is enough; squeezed on both it could cover the hot spot.
    if (!clearX && !clearY && loupe.intersects(keepClear))
        return std::nullopt;
    return loupe;
}

} // namespace tintwell::desktop
