#pragma once

namespace tintwell::palette {

/// The keyboard's place on a palette: one cell of a grid of rows of equal length. It starts on
/// the first cell and never leaves the grid; a step against an edge stays on the edge cell.
class CellCursor
{
public:
    /// A grid of `cellCount` cells, `columns` to a row; cellCount is a whole number of rows.
    CellCursor(int cellCount, int columns);

    int index() const { return m_row * m_columns + m_column; }
    int row() const { return m_row; }
    int column() const { return m_column; }

    /// Moves by whole cells across (dx) and down (dy), stopping at the edges.
    void moveBy(int dx, int dy);
    /// To the first and last cell of the current row.
    void toRowStart() { m_column = 0; }
    void toRowEnd() { m_column = m_columns - 1; }

private:
    int m_rows;
    int m_columns;
    int m_row = 0;
    int m_column = 0;
};

} // namespace tintwell::palette
