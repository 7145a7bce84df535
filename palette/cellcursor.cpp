/*
 * Clamps each step to the grid, across and down separately.
 */
#include "palette/cellcursor.h"

#include <algorithm>

namespace tintwell::palette {

// At least one row and column, so clamp's bounds stay ordered.
CellCursor::CellCursor(int cellCount, int columns)
    : m_rows(std::max(1, cellCount / std::max(1, columns))), m_columns(std::max(1, columns))
{
}

void CellCursor::moveBy(int dx, int dy)
{
    m_column = std::clamp(m_column + dx, 0, m_columns - 1);
    m_row = std::clamp(m_row + dy, 0, m_rows - 1);
}

} // namespace tintwell::palette
