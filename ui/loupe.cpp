#include "ui/loupe.h"

#include "ui/contrasttext.h"

#include "clip/cliptext.h"
#include "core/contrast.h"
#include "core/hextext.h"

#include <QFontMetrics>
#include <QPainter>

#include <string>

namespace tintwell::ui {

namespace {

constexpr int kGrid = Loupe::kPixelsAcross * Loupe::kCell;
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

QSize Loupe::size(const QString &notice)
{
    return { kGrid + 2 * kBorder,
             kGrid + 2 * kBorder + kTextLines * kLineHeight + kTextPadding
                     + noticeRect(notice).height() };
}

std::string Loupe::clipText(QRgb colour, const clip::ClipSettings &clip)
{
    return clip::shownClipText(clip, rgbOf(colour));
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
                  const std::optional<core::Rgb> &contrastWith)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(where);
    const QSize whole = size(notice);
    painter.fillRect(QRect(QPoint(0, 0), whole), kFrame);

    // The magnified pixels: the part on the snapshot scaled up in one go, hatched beyond it.
    constexpr int half = kPixelsAcross / 2;
    const QRect cells(kBorder, kBorder, kGrid, kGrid);
    const QRect wanted(centre - QPoint(half, half), QSize(kPixelsAcross, kPixelsAcross));
    const QRect inside = wanted & snapshot.rect();
    if (inside != wanted) {
        painter.fillRect(cells, Qt::black);
        painter.fillRect(cells, QBrush(QColor(96, 96, 96), Qt::BDiagPattern));
    }
    if (!inside.isEmpty()) {
        const QPoint cell = inside.topLeft() - wanted.topLeft();
        painter.drawImage(QRect(cells.topLeft() + cell * kCell, inside.size() * kCell), snapshot,
                          inside);
    }

    // A thin grid, one device pixel wide at any scale, and the centre pixel outlined two device
    // pixels wide, all as filled rectangles, the fastest shape to draw.
    const qreal pixel = 1.0 / painter.device()->devicePixelRatioF();
    const QColor gridColour(88, 88, 88); // opaque: blending thin rectangles is slow
    for (int i = 1; i < kPixelsAcross; ++i) {
        const qreal at = kBorder + i * kCell;
        painter.fillRect(QRectF(at, kBorder, pixel, kGrid), gridColour);
        painter.fillRect(QRectF(kBorder, at, kGrid, pixel), gridColour);
    }
    const QRgb colour = snapshot.rect().contains(centre) ? snapshot.pixel(centre) : qRgb(0, 0, 0);
    const QColor outline = contrasting(colour);
    const QRectF box(kBorder + half * kCell, kBorder + half * kCell, kCell, kCell);
    const qreal width = 2 * pixel;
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
        seen ? QString::fromStdString(clipText(colour, clip)) : QString(),
        seen ? QString::fromStdString(core::hexColorText(rgbOf(colour))) : QString(),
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
