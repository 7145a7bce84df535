#include "core/screenlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tintwell::core {

namespace {

/// How far past an edge a step looks for the next screen: far less than any device pixel.
constexpr double kAcrossEdge = 1e-6;

int deviceIndex(double logicalOffset, double ratio, int deviceSize)
{
    const double index = std::floor(logicalOffset * ratio);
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

ScreenArea ScreenArea::of(LogicalRect logical, double ratio)
{
    return { logical, ratio, static_cast<int>(std::lround(logical.width * ratio)),
             static_cast<int>(std::lround(logical.height * ratio)) };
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
    // Off this screen: the point just past the edge, level with the pixel's top left corner (a
    // logical row at scale 1 is two device rows at scale 2; the step lands on the first).
    const LogicalRect pixel = areaOf(from);
    LogicalPoint beyond { pixel.x + kAcrossEdge, pixel.y + kAcrossEdge };
    if (dx > 0)
        beyond.x = area.logical.right() + kAcrossEdge;
    else if (dx < 0)
        beyond.x = area.logical.x - kAcrossEdge;
    else if (dy > 0)
        beyond.y = area.logical.bottom() + kAcrossEdge;
    else
        beyond.y = area.logical.y - kAcrossEdge;
    const std::optional<int> screen = screenAt(beyond);
    return screen ? pixelOn(*screen, beyond) : from;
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

} // namespace tintwell::core
