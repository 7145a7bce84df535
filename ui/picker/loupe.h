#pragma once

#include "clip/clipsettings.h"
#include "core/hextext.h"
#include "core/rgb.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <string>

class QPainter;

namespace tintwell::ui {

/// The picker's magnifier: the snapshot's device pixels around the hot spot, each drawn as a
/// square with a thin grid between them and the centre one outlined, and below them the centre
/// pixel's colour as "&Clip" would write it and as #RRGGBB with its name (`≈` before the nearest
/// name when the colour has none of its own), and its contrast with the colour to
/// compare it with (the main window's other slot), whose swatch leads that line. Its size is the
/// same in logical pixels on every screen and at every zoom: a larger cell shows fewer pixels,
/// the centre one always whole in the middle and those at the edges cut. At a scale of 2 every
/// line is drawn with the finer pixels.
class Loupe
{
public:
    /// Device pixels of the snapshot across the loupe at the default zoom (odd: one pixel is
    /// the centre).
    static constexpr int kPixelsAcross = 15;
    /// Logical pixels per magnified pixel by default.
    static constexpr int kCell = 8;
    /// The zooms the wheel and the + and - keys step through, in logical pixels per device
    /// pixel: even, so the centre cell lies on whole pixels in the middle of the loupe.
    static constexpr std::array<int, 6> kZoomSteps = { 4, 6, 8, 12, 16, 24 };

    /// The zoom one step in (`steps` > 0) or out from `cell`, held at the ends.
    static int zoomedBy(int cell, int steps);
    /// Whether `cell` is one of kZoomSteps.
    static bool isZoom(int cell);
    /// Device pixels across at that zoom, the cut ones at the edges included (odd).
    static int pixelsAcross(int cell);

    /// Logical pixels, the text below the magnified pixels included, and `notice` below it
    /// (wrapped to the loupe's width) when there is one.
    static QSize size(const QString &notice = {});

    /// Draws the loupe into `where` (logical, `size()` large): pixels of `snapshot` around the
    /// device pixel `centre`; pixels beyond the snapshot's edge are hatched. `clip` gives the
    /// text of the first line; the third compares with `contrastWith` and stays empty without
    /// it; `notice`, when not empty, follows the colour's lines. `cell` is the zoom;
    /// `hexCase` is the case of the hexadecimal digits of both colour lines.
    static void paint(QPainter &painter, QPoint where, const QImage &snapshot, QPoint centre,
                      const clip::ClipSettings &clip, const QString &notice = {},
                      const std::optional<core::Rgb> &contrastWith = {}, int cell = kCell,
                      core::HexCase hexCase = core::HexCase::Upper);

    /// The centre pixel's colour as "&Clip" would copy it with these settings, in UTF-8.
    static std::string clipText(QRgb colour, const clip::ClipSettings &clip,
                                core::HexCase hexCase = core::HexCase::Upper);
    /// Where the swatch of the colour compared with lies, from the loupe's top left corner.
    static QRect contrastSwatch();
    /// How wide the contrast line's text may be, beside the swatch that leads it.
    static int contrastTextWidth();
    /// The font of the loupe's lines, from the font of the painter that draws it.
    static QFont lineFont(QFont font);
    /// The contrast line's text for the centre pixel's colour: "4.58:1 AA", in the program's
    /// language.
    static QString contrastText(QRgb colour, const core::Rgb &contrastWith);
};

} // namespace tintwell::ui
