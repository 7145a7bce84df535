#include "palette/palettes.h"

#include "core/channeltext.h"
#include "core/editor.h"
#include "core/packedcolor.h"

namespace tintwell::palette {

namespace {

constexpr std::int16_t kLeftButton = 1;
constexpr std::int16_t kRightButton = 2;
constexpr std::int16_t kShiftAlone = 1;

// Both palettes fill rows of 36 left to right, then move down a row.
template<std::size_t N>
void layoutCells(std::array<std::int16_t, N> &xs, std::array<std::int16_t, N> &ys)
{
    int column = 0;
    int row = 0;
    for (std::size_t i = 0; i < N; ++i) {
        xs[i] = static_cast<std::int16_t>(kCellPitchX * column);
        ys[i] = static_cast<std::int16_t>(kCellPitchY * row);
        if ((i + 1) % kCellsPerRow == 0) {
            column = 0;
            ++row;
        } else {
            ++column;
        }
    }
}

// Each cell's fill also covers the border it shares with the cell before it, and its own
// outline follows at once, so every grid line ends black.
void drawCell(Surface &surface, int x, int y, PackedColor color)
{
    surface.fillBox(x, y, x + kCellPitchX, y + kCellPitchY, color);
    surface.boxOutline(x, y, x + kCellPitchX, y + kCellPitchY, core::kPackedBlack);
}

// The insides of the cells do not overlap, so the first hit in index order is the only one.
// A NaN coordinate compares false everywhere and hits nothing.
template<std::size_t N>
std::optional<int> hitCell(const std::array<std::int16_t, N> &xs,
                           const std::array<std::int16_t, N> &ys, float X, float Y)
{
    for (std::size_t i = 0; i < N; ++i) {
        const auto left = static_cast<float>(xs[i]);
        const auto top = static_cast<float>(ys[i]);
        const auto right = static_cast<float>(xs[i] + kCellPitchX);
        const auto bottom = static_cast<float>(ys[i] + kCellPitchY);
        if (left < X && X < right && top < Y && Y < bottom)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace

Palettes::Palettes(core::Editor &editor)
    : m_editor(editor),
      m_picture2(kCommonSurfaceWidth, kCommonSurfaceHeight),
      m_picture3(kUserSurfaceWidth, kUserSurfaceHeight)
{
}

void Palettes::LayoutCommonPalette()
{
    layoutCells(m_commonX, m_commonY);
}

void Palettes::FillCommonPalette()
{
    std::size_t i = 0;
    for (int r = 0; r <= 5; ++r) {
        for (int g = 0; g <= 5; ++g) {
            for (int b = 0; b <= 5; ++b) {
                m_commonR[i] = static_cast<std::int16_t>(51 * r);
                m_commonG[i] = static_cast<std::int16_t>(51 * g);
                m_commonB[i] = static_cast<std::int16_t>(51 * b);
                ++i;
            }
        }
    }
    for (i = 0; i < kCommonCellCount; ++i)
        drawCell(m_picture2, m_commonX[i], m_commonY[i],
                 core::packedColor(m_commonR[i], m_commonG[i], m_commonB[i]));
    notifyDrawn(m_picture2);
}

void Palettes::LayoutUserPalette()
{
    layoutCells(m_userX, m_userY);
}

void Palettes::DrawUserPalette()
{
    for (std::size_t i = 0; i < kUserCellCount; ++i) {
        const auto &[red, green, blue] = m_userColors[i];
        drawCell(m_picture3, m_userX[i], m_userY[i], core::packedColor(red, green, blue));
    }
    notifyDrawn(m_picture3);
}

Cell Palettes::commonCell(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return { m_commonX.at(i),
             m_commonY.at(i),
             { m_commonR.at(i), m_commonG.at(i), m_commonB.at(i) } };
}

Cell Palettes::userCell(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return { m_userX.at(i), m_userY.at(i), m_userColors.at(i) };
}

std::optional<int> Palettes::commonCellAt(float X, float Y) const
{
    return hitCell(m_commonX, m_commonY, X, Y);
}

std::optional<int> Palettes::userCellAt(float X, float Y) const
{
    return hitCell(m_userX, m_userY, X, Y);
}

void Palettes::Picture2_MouseDown(std::int16_t Button, std::int16_t /*Shift*/, float X, float Y)
{
    if (Button == kLeftButton) {
        if (const auto cell = commonCellAt(X, Y))
            m_editor.pickColor(commonCell(*cell).color);
    } else if (Button == kRightButton) {
        m_editor.SwapObject();
    }
}

void Palettes::Picture3_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y)
{
    if (Button == kLeftButton) {
        if (const auto cell = userCellAt(X, Y))
            m_editor.pickColor(m_userColors[static_cast<std::size_t>(*cell)]);
    } else if (Button == kRightButton && Shift == kShiftAlone) {
        // Off the cells a store does nothing at all: in particular it does not fall back to
        // switching the slot.
        if (const auto cell = userCellAt(X, Y))
            storeUserCell(*cell);
    } else if (Button == kRightButton) {
        m_editor.SwapObject();
    }
}

void Palettes::storeUserCell(int cell)
{
    auto &color = m_userColors[static_cast<std::size_t>(cell)];
    // The decimal fields are in normal form here, 0 to 255, so their numbers are the colour.
    color[0] = core::channelValueOf(m_editor.Text1.Text());
    color[1] = core::channelValueOf(m_editor.Text2.Text());
    color[2] = core::channelValueOf(m_editor.Text3.Text());
    DrawUserPalette();
}

void Palettes::notifyDrawn(const Surface &surface) const
{
    if (m_drawListener)
        m_drawListener(surface);
}

} // namespace tintwell::palette
