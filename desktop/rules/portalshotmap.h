#pragma once

// The desktop portal's picture of a Wayland desktop spans the whole layout of the compositor's
// outputs at one scale (on wlroots the highest of them: an output of a lower scale comes
// enlarged). The picker shows each screen at its own device pixels; this finds, for every device
// pixel of a screen, the pixel of the portal's picture that shows what the user saw there.

#include "desktop/rules/screenlayout.h"

#include <optional>
#include <vector>

namespace tintwell::desktop {

/// One output as the compositor lays it out: its rectangle in the compositor's logical pixels
/// and how many of its device pixels lie along one logical pixel (2 on a screen scaled 2).
struct CompositorOutput
{
    LogicalRect logical;
    double scale = 1.0;
};

/// For each column (and each row) of a screen's snapshot, the column (row) of the portal's
/// picture to take it from.
struct ShotSampling
{
    std::vector<int> columns;
    std::vector<int> rows;
};

/// Where the pixels of `screen` come from in a portal picture of `shotWidth` x `shotHeight`
/// covering the bounding box of `outputs`. The screen's physical rectangle is its place in the
/// compositor's logical pixels: a program on XWayland sees an output of scale 2 at its logical
/// size, one device pixel per logical pixel (placed natively); a native Wayland program sees it at
/// its full resolution (placed logically). A device pixel of the snapshot shows the output's
/// device pixel under its centre, taken from the picture's pixel nearest to the centre of that
/// one; every pixel is taken from within its own output's part of the picture. None when no output
/// holds the screen's centre, or the picture or the screen is empty.
std::optional<ShotSampling> sampleScreenFromShot(const ScreenArea &screen,
                                                 const std::vector<CompositorOutput> &outputs,
                                                 int shotWidth, int shotHeight);

/// Qt's default limit for one decoded picture, in MiB: enough for every desktop up to a
/// little over 5K at scale 1.
constexpr int kDefaultPictureLimitMiB = 128;

/// The most memory one portal picture may take, in MiB: three 8K outputs side by side, one at
/// scale 1 beside two at scale 2, come as one picture of 30720 x 8640 pixels (1013 MiB at 4
/// bytes a pixel), which with the margin below fits; a picture larger than that is no desktop
/// shown on today's monitors, and refusing it keeps a broken portal from taking all memory.
constexpr int kLargestPictureLimitMiB = 1536;

/// How much memory, in MiB, the portal's picture of `outputs` may take as it is decoded: the
/// bounding box of every output at the highest scale among them (the picture is never larger),
/// at 4 bytes a pixel, with a quarter more for a portal that rounds differently; never less than
/// Qt's default, never more than kLargestPictureLimitMiB.
int shotPictureLimitMiB(const std::vector<CompositorOutput> &outputs);

} // namespace tintwell::desktop
