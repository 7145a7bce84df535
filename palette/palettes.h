#pragma once

#include "core/rgb.h"
#include "core/surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace tintwell::core {
class Editor;
}

namespace tintwell::palette {

using core::PackedColor;
using core::Surface;

// Both palettes share one grid: cells 9 units apart across and 13 down, 36 to a row. A cell is
// the box from (x, y) to (x + 9, y + 13), corners included, so neighbours share a border line
// and the coloured inside is 8 x 12.
inline constexpr int kCellsPerRow = 36;
inline constexpr int kCellPitchX = 9;
inline constexpr int kCellPitchY = 13;
inline constexpr int kCommonCellCount = 216;
inline constexpr int kUserCellCount = 36;

// Exactly the area the grids cover: six rows of common cells, one row of user cells.
inline constexpr int kCommonSurfaceWidth = 325;
inline constexpr int kCommonSurfaceHeight = 79;
inline constexpr int kUserSurfaceWidth = 325;
inline constexpr int kUserSurfaceHeight = 14;

/// Red, green and blue (0 to 255) of each user cell. A plain value type, so the settings
/// load and save can copy it in and out whole.
using UserColorTable = std::array<core::Rgb, kUserCellCount>;

/// Where a cell lies on its surface (its top-left corner, in the surface's units) and the colour
/// it shows.
struct Cell
{
    int x;
    int y;
    core::Rgb color;
};

/// All 36 cells white, as on a first start.
constexpr UserColorTable whiteUserColors()
{
    UserColorTable colors {};
    for (auto &cell : colors)
        cell = { 255, 255, 255 };
    return colors;
}

/// The common palette of the 216 web-safe colours (Picture2) and the row of 36 user colours
/// (Picture3) of the main window: their geometry, colours and drawing, the hit test, and the
/// mouse-down handlers that pick into, store from or switch the slot of the editor.
///
/// Nothing here touches the editor's slots: a pick writes the decimal fields Text1, Text2 and
/// Text3 in that order, and the editor's change cascade does the rest.
///
/// Call order at start, once the surfaces have their size: LayoutCommonPalette,
/// FillCommonPalette, LayoutUserPalette, DrawUserPalette. Positions are in the surfaces'
/// units (pixels at the usual pixel density), and mouse positions must arrive in the same.
class Palettes
{
public:
    /// Told which surface was just redrawn, so a view can repaint it.
    using DrawListener = std::function<void(const Surface &)>;

    /// The editor must outlive this object.
    explicit Palettes(core::Editor &editor);

    void LayoutCommonPalette();
    /// Sets the 216 web-safe colours, blue varying fastest and red slowest, and draws them.
    void FillCommonPalette();
    void LayoutUserPalette();
    /// Draws all 36 user cells from UserColors over whatever the surface showed.
    void DrawUserPalette();

    /// Button 1 picks the cell under (X, Y), button 2 switches the slot wherever the click
    /// lies; Shift (1 Shift, 2 Ctrl, 4 Alt, summed) plays no part. Other buttons do nothing.
    void Picture2_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    /// Button 1 picks; button 2 with Shift alone (Shift == 1) stores the colour of the decimal
    /// fields into the cell under (X, Y) and redraws the row, or does nothing off the cells;
    /// button 2 with any other Shift switches the slot. Other buttons do nothing.
    void Picture3_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);

    /// Stores the colour of the decimal fields into user cell 0 to 35 and redraws the row: what
    /// Shift with the right button does on that cell.
    void storeUserCell(int cell);

    /// The cell whose inside holds (X, Y), all four bounds strict, so a point on a grid line
    /// hits nothing.
    std::optional<int> commonCellAt(float X, float Y) const;
    std::optional<int> userCellAt(float X, float Y) const;

    const Surface &Picture2() const { return m_picture2; }
    const Surface &Picture3() const { return m_picture3; }

    /// Common cell 0 to 215, as the last LayoutCommonPalette and FillCommonPalette left it.
    Cell commonCell(int index) const;
    /// User cell 0 to 35, as the last LayoutUserPalette left it, with its colour of UserColors.
    Cell userCell(int index) const;

    /// White until the settings load replaces it.
    const UserColorTable &UserColors() const { return m_userColors; }
    /// Takes a whole table (the settings load); the row shows it after the next
    /// DrawUserPalette.
    void setUserColors(const UserColorTable &colors) { m_userColors = colors; }

    void setDrawListener(DrawListener listener) { m_drawListener = std::move(listener); }

private:
    using CommonTable = std::array<std::int16_t, kCommonCellCount>;
    using UserTable = std::array<std::int16_t, kUserCellCount>;

    void notifyDrawn(const Surface &surface) const;

    core::Editor &m_editor;
    Surface m_picture2;
    Surface m_picture3;
    CommonTable m_commonX {};
    CommonTable m_commonY {};
    CommonTable m_commonR {};
    CommonTable m_commonG {};
    CommonTable m_commonB {};
    UserTable m_userX {};
    UserTable m_userY {};
    UserColorTable m_userColors = whiteUserColors();
    DrawListener m_drawListener;
};

} // namespace tintwell::palette
