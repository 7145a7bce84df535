/*
 * Plays moves and row jumps on a cursor over a grid of cells and checks where it ends up. Each
 * table entry carries a small function that acts on a fresh cursor, and one test body compares the
 * row, column and index with the expected cell. A separate test covers a grid that is a single row
 * high.
 */
#include "palette/cellcursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tintwell::palette {
namespace {

struct CursorCase
{
    std::string name;
    std::function<void(CellCursor &)> keys;
    int row;
    int column;
};

class CellCursorTest : public testing::TestWithParam<CursorCase>
{
};

// The common palette's grid: 6 rows of 36.
TEST_P(CellCursorTest, StaysOnTheGrid)
{
    CellCursor cursor(216, 36);
    GetParam().keys(cursor);
    EXPECT_EQ(cursor.row(), GetParam().row);
    EXPECT_EQ(cursor.column(), GetParam().column);
    // The index counts cells row by row, so row 2, column 35 must give 36 * 2 + 35 = 107.
    EXPECT_EQ(cursor.index(), 36 * GetParam().row + GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(
        Keys, CellCursorTest,
        testing::Values(
                CursorCase { "StartsOnTheFirstCell", [](CellCursor &) {}, 0, 0 },
                CursorCase { "LeftAtTheStartStays", [](CellCursor &c) { c.moveBy(-1, 0); }, 0, 0 },
                CursorCase { "UpAtTheTopStays", [](CellCursor &c) { c.moveBy(0, -1); }, 0, 0 },
                CursorCase { "RightAndDown",
                             [](CellCursor &c) {
                                 c.moveBy(1, 0);
                                 c.moveBy(0, 1);
                             },
                             1, 1 },
                CursorCase { "RightEdgeDoesNotWrap", [](CellCursor &c) { c.moveBy(40, 0); }, 0,
                             35 },
                CursorCase { "BottomEdgeStays", [](CellCursor &c) { c.moveBy(0, 9); }, 5, 0 },
                CursorCase { "EndKeepsTheRow",
                             [](CellCursor &c) {
                                 // The jump starts away from both the first row and the first
                                 // column, so a change to the row would show.
                                 c.moveBy(3, 2);
                                 c.toRowEnd();
                             },
                             2, 35 },
                CursorCase { "HomeKeepsTheRow",
                             [](CellCursor &c) {
                                 c.moveBy(8, 5);
                                 c.toRowStart();
                             },
                             5, 0 }),
        [](const testing::TestParamInfo<CursorCase> &info) { return info.param.name; });

TEST(CellCursor, OneRowHasNowhereToGoUpOrDown)
{
    CellCursor cursor(36, 36);
    // The step down has nowhere to go, but the four columns to the right must still count: row 0,
    // column 4 gives index 4.
    cursor.moveBy(4, 1);
    cursor.moveBy(0, -1);
    EXPECT_EQ(cursor.index(), 4);
}

} // namespace
} // namespace tintwell::palette
