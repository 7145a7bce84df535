/*
 * Maps each device pixel of a screen to a pixel of the portal's picture, one axis at a time, and
 * bounds the memory that picture may take. The output holding the screen's centre is chosen first;
 * the bounding box of the outputs, set against the picture's size, then gives the scale of each
 * axis. Columns and rows are sampled independently, so the result is two index lists rather than a
 * full pixel map. The memory limit uses the same kind of bounding box but needs no picture, only
 * the outputs.
 */
#include "desktop/rules/portalshotmap.h"

#include <algorithm>
#include <cmath>

namespace tintwell::desktop {

namespace {

/// One axis of the mapping: the output's span on it, the layout's origin, the picture's scale.
struct Axis
{
    // Starts and lengths are in logical pixels; both scales count pixels per logical pixel, of the
    // output's device and of the picture respectively.
    double outputStart;
    double outputLength;
    double outputScale;
    double layoutStart;
    double shotScale;
    int shotLength;
};

// Clamps while still a double, since converting an out-of-range double to int is undefined. Needs
// low <= high.
int clamp(double value, int low, int high)
{
    return static_cast<int>(
            std::clamp(std::floor(value), static_cast<double>(low), static_cast<double>(high)));
}

// Goes from snapshot pixel to output device pixel to picture pixel. Snapping to the device pixel's
// centre in between matters when the snapshot has fewer pixels than the output: at scale 2 with
// one snapshot pixel per logical pixel, pixel 0 has its centre at 0.5, which falls on device pixel
// 1, whose own centre is 0.75.
std::vector<int> sampleAxis(double screenStart, double screenLength, int deviceLength,
                            const Axis &axis)
{
    const int outputPixels =
            std::max(1, static_cast<int>(std::lround(axis.outputLength * axis.outputScale)));
    const double first = (axis.outputStart - axis.layoutStart) * axis.shotScale;
    const double end = (axis.outputStart + axis.outputLength - axis.layoutStart) * axis.shotScale;
    // The output's own span in the picture, both ends inclusive. Taking low as the lower bound of
    // high keeps the range at least one pixel long, even for an output narrower than a picture
    // pixel.
    const int low = std::clamp(static_cast<int>(std::lround(first)), 0, axis.shotLength - 1);
    const int high = std::clamp(static_cast<int>(std::lround(end)) - 1, low, axis.shotLength - 1);

    std::vector<int> samples(static_cast<std::size_t>(deviceLength));
    for (int i = 0; i < deviceLength; ++i) {
        const double centre = screenStart + (i + 0.5) * screenLength / deviceLength;
        const int shown =
                clamp((centre - axis.outputStart) * axis.outputScale, 0, outputPixels - 1);
        const double shownCentre = axis.outputStart + (shown + 0.5) / axis.outputScale;
        // The picture pixel whose centre is nearest; where two are as near (an output enlarged
        // twice), the one towards the middle of the output, which the enlargement does not
        // blend with what lies beyond the output's edge.
        const double at = (shownCentre - axis.layoutStart) * axis.shotScale - 0.5;
        // The tolerance catches halves that floating-point arithmetic leaves slightly off.
        const bool tie = std::abs(at - std::floor(at) - 0.5) < 1e-9;
        // For an output 1920 wide at scale 1 in a picture of scale 2, starting at the layout's
        // origin, pixel 0 gives 0.5 and takes 1, while pixel 1919 gives 3838.5 and takes 3838.
        const double nearest = !tie        ? std::round(at)
                : 2 * shown < outputPixels ? std::ceil(at)
                                           : std::floor(at);
        samples[static_cast<std::size_t>(i)] = clamp(nearest, low, high);
    }
    return samples;
}

} // namespace

std::optional<ShotSampling> sampleScreenFromShot(const ScreenArea &screen,
                                                 const std::vector<CompositorOutput> &outputs,
                                                 int shotWidth, int shotHeight)
{
    // The sizes checked here are later divisors or upper bounds less one, so zero must not get
    // through.
    if (outputs.empty() || shotWidth <= 0 || shotHeight <= 0 || screen.deviceWidth <= 0
        || screen.deviceHeight <= 0 || screen.physical.width <= 0 || screen.physical.height <= 0)
        return std::nullopt;

    const LogicalPoint centre { screen.physical.x + screen.physical.width / 2,
                                screen.physical.y + screen.physical.height / 2 };
    // A scale of zero or less is passed over because sampleAxis divides by it. Where outputs
    // overlap, the first in the list wins.
    const auto output = std::find_if(outputs.begin(), outputs.end(), [&](const auto &o) {
        return o.logical.contains(centre) && o.scale > 0;
    });
    if (output == outputs.end())
        return std::nullopt;

    // The box takes in every output, not just the chosen one. As that one contains a point, its
    // width and height are positive, so the divisions by the box's sides below are never by zero.
    double left = outputs.front().logical.x, top = outputs.front().logical.y;
    double right = outputs.front().logical.right(), bottom = outputs.front().logical.bottom();
    for (const auto &o : outputs) {
        left = std::min(left, o.logical.x);
        top = std::min(top, o.logical.y);
        right = std::max(right, o.logical.right());
        bottom = std::max(bottom, o.logical.bottom());
    }
    // The picture's own size tells its scale, whatever rule the compositor chose for it.
    const Axis horizontal {
        output->logical.x, output->logical.width, output->scale, left, shotWidth / (right - left),
        shotWidth
    };
    const Axis vertical {
        output->logical.y, output->logical.height, output->scale, top, shotHeight / (bottom - top),
        shotHeight
    };
    return ShotSampling {
        sampleAxis(screen.physical.x, screen.physical.width, screen.deviceWidth, horizontal),
        sampleAxis(screen.physical.y, screen.physical.height, screen.deviceHeight, vertical)
    };
}

int shotPictureLimitMiB(const std::vector<CompositorOutput> &outputs)
{
    if (outputs.empty())
        return kDefaultPictureLimitMiB;
    double left = outputs.front().logical.x, top = outputs.front().logical.y;
    double right = left, bottom = top, scale = 0;
    for (const CompositorOutput &output : outputs) {
        left = std::min(left, output.logical.x);
        top = std::min(top, output.logical.y);
        right = std::max(right, output.logical.x + output.logical.width);
        bottom = std::max(bottom, output.logical.y + output.logical.height);
        scale = std::max(scale, output.scale);
    }
    // Each side is rounded up by itself, so a fractional scale counts a partial pixel as whole:
    // 1366 at scale 1.25 is 1707.5, taken as 1708.
    const double pixels = std::ceil((right - left) * scale) * std::ceil((bottom - top) * scale);
    const double mebibytes = std::ceil(pixels * 4 * 1.25 / (1024.0 * 1024.0));
    // One 1920 x 1080 output at scale 1 comes to 10 MiB and is raised to the default. Clamping
    // before the cast keeps a huge layout from overflowing int.
    return static_cast<int>(std::clamp(mebibytes, static_cast<double>(kDefaultPictureLimitMiB),
                                       static_cast<double>(kLargestPictureLimitMiB)));
}

} // namespace tintwell::desktop
