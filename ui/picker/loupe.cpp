#include "ui/picker/loupe.h"

#include "ui/contrasttext.h"

#include "clip/cliptext.h"
#include "core/colornames.h"
#include "core/contrast.h"
#include "core/hextext.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>

namespace tintwell::ui {

namespace {

constexpr int kGrid = Loupe::kPixelsAcross * Loupe::kCell;
static_assert(std::ranges::find(Loupe::kZoomSteps, Loupe::kCell) != Loupe::kZoomSteps.end(),
              "the default zoom is one of the steps");
constexpr int kBorder = 1;
constexpr int kTextLines = 3; // the clip text, #RRGGBB, the contrast
constexpr int kLineHeight = 16;
constexpr int kTextPadding = 4;

const QColor kFrame(32, 32, 32);
const QColor kTextBackground(32, 32, 32);
const QColor kTextColour(240, 240, 240);

/// Black on a light pixel, white on a dark one, so the centre's outline always shows.
QColor contrasting(QRgb colour)
{
    const int luma = (qRed(colour) * 299 + qGreen(colour) * 587 + qBlue(colour) * 114) / 1000;
    return luma >= 128 ? Qt::black : Qt::white;
}

core::Rgb rgbOf(QRgb colour)
{
    return { static_cast<std::int16_t>(qRed(colour)), static_cast<std::int16_t>(qGreen(colour)),
             static_cast<std::int16_t>(qBlue(colour)) };
}

/// The colour's name beside its hexadecimal text: `orange`, or `≈ darkorange`, the nearest.
QString nameText(QRgb colour)
{
    const core::NearestColorName nearest = core::nearestColorName(rgbOf(colour));
    const QString name =
            QString::fromLatin1(nearest.name.data(), static_cast<qsizetype>(nearest.name.size()));
    return nearest.exact ? name : QStringLiteral("\u2248 ") + name;
}

/// Where the notice goes, below the colour's lines, as high as its wrapped lines need.
QRect noticeRect(const QString &notice)
{
    const int top = kGrid + 2 * kBorder + kTextLines * kLineHeight + kTextPadding;
    const int width = kGrid + 2 * kBorder - 2 * kTextPadding;
    if (notice.isEmpty())
        return { kTextPadding, top, width, 0 };
    const QFontMetrics metrics(Loupe::lineFont(QFont()));
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, notice);
    return { kTextPadding, top, width, wrapped.height() + kTextPadding };
}

} // namespace

int Loupe::zoomedBy(int cell, int steps)
{
    // A zoom that is none of the steps steps from the default.
    const auto index =
            std::ranges::find(kZoomSteps, isZoom(cell) ? cell : kCell) - kZoomSteps.begin();
    const auto last = static_cast<std::ptrdiff_t>(kZoomSteps.size()) - 1;
    return kZoomSteps[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index + steps, 0, last))];
}

bool Loupe::isZoom(int cell)
{
    return std::ranges::find(kZoomSteps, cell) != kZoomSteps.end();
}

int Loupe::pixelsAcross(int cell)
{
    // The centre cell in the middle, and on each side as many cells as touch the grid.
    const int side = (kGrid - cell) / 2;
    return 2 * ((side + cell - 1) / cell) + 1;
}

QSize Loupe::size(const QString &notice)
{
    return { kGrid + 2 * kBorder,
             kGrid + 2 * kBorder + kTextLines * kLineHeight + kTextPadding
                     + noticeRect(notice).height() };
}

std::string Loupe::clipText(QRgb colour, const clip::ClipSettings &clip, core::HexCase hexCase)
{
    return clip::shownClipText(clip, rgbOf(colour), hexCase);
}

QRect Loupe::contrastSwatch()
{
    constexpr int inset = 3;
    const int top = kGrid + 2 * kBorder + kTextPadding / 2 + (kTextLines - 1) * kLineHeight;
    return { kTextPadding, top + inset, kLineHeight - 2 * inset, kLineHeight - 2 * inset };
}

QFont Loupe::lineFont(QFont font)
{
    font.setPixelSize(12);
    return font;
}

int Loupe::contrastTextWidth()
{
    // As paint() lays the line out: the padded text area, its left edge after the swatch.
    const int lineLeft = kTextPadding;
    const int lineRight = lineLeft + kGrid + 2 * kBorder - 2 * kTextPadding;
    return lineRight - (contrastSwatch().right() + 1 + kTextPadding);
}

QString Loupe::contrastText(QRgb colour, const core::Rgb &contrastWith)
{
    return ContrastText::summary(core::contrastRatio(rgbOf(colour), contrastWith));
}

void Loupe::paint(QPainter &painter, QPoint where, const QImage &snapshot, QPoint centre,
                  const clip::ClipSettings &clip, const QString &notice,
                  const std::optional<core::Rgb> &contrastWith, int cell, core::HexCase hexCase)
{
    if (!isZoom(cell))
        cell = kCell;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(where);
    const QSize whole = size(notice);
    painter.fillRect(QRect(QPoint(0, 0), whole), kFrame);

    // The magnified pixels: the part on the snapshot scaled up in one go, hatched beyond it.
    // The centre cell sits in the middle of the grid; the cells at its edges may be cut.
    const int across = pixelsAcross(cell);
    const int half = across / 2;
    const QRect cells(kBorder, kBorder, kGrid, kGrid);
    const QPoint centreCell(kBorder + (kGrid - cell) / 2, kBorder + (kGrid - cell) / 2);
    const QPoint firstCell = centreCell - QPoint(half, half) * cell;
    const QRect wanted(centre - QPoint(half, half), QSize(across, across));
    const QRect inside = wanted & snapshot.rect();
    painter.save();
    painter.setClipRect(cells);
    if (inside != wanted) {
        painter.fillRect(cells, Qt::black);
        painter.fillRect(cells, QBrush(QColor(96, 96, 96), Qt::BDiagPattern));
    }
    if (!inside.isEmpty()) {
        const QPoint offset = inside.topLeft() - wanted.topLeft();
        painter.drawImage(QRect(firstCell + offset * cell, inside.size() * cell), snapshot, inside);
    }
    painter.restore();

    // A thin grid, one device pixel wide at any scale, and the centre pixel outlined two device
    // pixels wide, all as filled rectangles, the fastest shape to draw.
    const qreal pixel = 1.0 / painter.device()->devicePixelRatioF();
    const QColor gridColour(88, 88, 88); // opaque: blending thin rectangles is slow
    for (int i = 1; i < across; ++i) {
        const int at = firstCell.x() + i * cell;
        if (at <= kBorder || at >= kBorder + kGrid)
            continue;
        painter.fillRect(QRectF(at, kBorder, pixel, kGrid), gridColour);
        painter.fillRect(QRectF(kBorder, at, kGrid, pixel), gridColour);
    }
    const QRgb colour = snapshot.rect().contains(centre) ? snapshot.pixel(centre) : qRgb(0, 0, 0);
    const QColor outline = contrasting(colour);
    // Inside the centre cell from the default zoom up; round it below, where an outline inside
    // would leave little or nothing of the colour to see.
    const qreal width = 2 * pixel;
    const qreal outside = cell < kCell ? width : 0;
    const QRectF box =
            QRectF(centreCell, QSizeF(cell, cell)).adjusted(-outside, -outside, outside, outside);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), width), outline);
    painter.fillRect(QRectF(box.left(), box.bottom() - width, box.width(), width), outline);
    painter.fillRect(QRectF(box.left(), box.top(), width, box.height()), outline);
    painter.fillRect(QRectF(box.right() - width, box.top(), width, box.height()), outline);

    // The lines of text.
    const QRect text(0, kGrid + 2 * kBorder, whole.width(), whole.height() - kGrid - 2 * kBorder);
    painter.fillRect(text, kTextBackground);
    painter.setPen(kTextColour);
    const QFont font = lineFont(painter.font());
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // No colour is named for a centre the snapshot does not show.
    const bool seen = snapshot.rect().contains(centre);
    const bool compared = seen && contrastWith;
    const QString lines[kTextLines] = {
        seen ? QString::fromStdString(clipText(colour, clip, hexCase)) : QString(),
        seen ? QString::fromStdString(core::hexColorText(rgbOf(colour), hexCase))
                        + QStringLiteral("  ") + nameText(colour)
             : QString(),
        compared ? contrastText(colour, *contrastWith) : QString(),
    };
    for (int i = 0; i < kTextLines; ++i) {
        QRect line(text.left() + kTextPadding, text.top() + kTextPadding / 2 + i * kLineHeight,
                   text.width() - 2 * kTextPadding, kLineHeight);
        if (i == kTextLines - 1 && compared) {
            // The colour compared with, as a small framed swatch before its ratio.
            const QRect swatch = contrastSwatch();
            painter.fillRect(swatch, kTextColour);
            painter.fillRect(swatch.adjusted(1, 1, -1, -1),
                             QColor((*contrastWith)[0], (*contrastWith)[1], (*contrastWith)[2]));
            line.setLeft(swatch.right() + 1 + kTextPadding);
        }
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(lines[i], Qt::ElideRight, line.width()));
    }
    if (!notice.isEmpty())
        painter.drawText(noticeRect(notice), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         notice);
    painter.restore();
}

} // namespace tintwell::ui
