/*
 * Checks the common palette of 216 fixed colours and the user palette of 36 storable ones, both
 * driven through an editor without a window. Tests send mouse presses to Picture2 (common) or
 * Picture3 (user), then read the result back from the editor's decimal fields and slots, the user
 * colour table and the drawn pixels. Both grids have a pitch of 9 by 13 pixels, and the expected
 * colours and positions are worked out here from cell numbers. Most interaction tests share a
 * fixture that sets up the editor first and then lays out and draws both palettes.
 */
#include "palette/palettes.h"

#include "core/editor.h"
#include "core/editorobserver.h"
#include "core/packedcolor.h"
#include "core/textbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tintwell::palette {
namespace {

using Rgb = std::array<int, 3>;

// Button and key values overlap: kLeft equals kShift and kRight equals kCtrl. Swapped button and
// shift arguments would therefore compile unnoticed. Keys held together are added, so Shift, Ctrl
// and Alt give 7.
constexpr std::int16_t kLeft = 1;
constexpr std::int16_t kRight = 2;
constexpr std::int16_t kMiddle = 4;
constexpr std::int16_t kNoKeys = 0;
constexpr std::int16_t kShift = 1;
constexpr std::int16_t kCtrl = 2;
constexpr std::int16_t kAlt = 4;

// No channel of these two colours is a multiple of 51, so neither can be mistaken for a colour
// picked from the common palette.
constexpr Rgb kBackground { 10, 20, 30 };
constexpr Rgb kForeground { 200, 100, 50 };

core::Rgb stored(const Rgb &c)
{
    return { static_cast<std::int16_t>(c[0]), static_cast<std::int16_t>(c[1]),
             static_cast<std::int16_t>(c[2]) };
}
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/// The centre of cell i of a grid that starts at the surface's origin.
std::pair<float, float> centreOf(int cell)
{
    // Cell 80 is column 8 of row 2, so its centre is (76.5, 32.5). Cells 0 to 35 lie in row 0,
    // which makes the same formula fit the one-row user palette.
    const int column = cell % 36;
    const int row = cell / 36;
    return { 9.0f * static_cast<float>(column) + 4.5f, 13.0f * static_cast<float>(row) + 6.5f };
}

/// What the rules say a common cell shows: red by row, green by group of six columns, blue by
/// the column within its group.
Rgb webSafeColor(int cell)
{
    // For cell 80, row 2 gives red 102; column 8 is in group 1 at place 2, which gives green 51
    // and blue 102.
    const int row = cell / 36;
    const int column = cell % 36;
    return { 51 * row, 51 * (column / 6), 51 * (column % 6) };
}

PackedColor packed(const Rgb &c)
{
    return core::packedColor(c[0], c[1], c[2]);
}

/// An editor brought to where the main window's set-up leaves it: sliders 0 to 255, slot 0
/// and slot 1 filled through the fields, slot 0 current; then both palettes laid out and drawn.
class PalettesTest : public testing::Test
{
protected:
    // Every test on this fixture starts with the fields and slot 0 at 10, 20, 30, slot 1 at 200,
    // 100, 50, and the user cells white. Tests compare against these values, so a change here
    // reaches most of them.
    PalettesTest()
    {
        editor.setUp(stored(kBackground), stored(kForeground));
        palettes.LayoutCommonPalette();
        palettes.FillCommonPalette();
        palettes.LayoutUserPalette();
        palettes.DrawUserPalette();
    }

    // Goes through the text fields instead of the slots, because the fields are what a store into
    // a user cell reads.
    void writeFields(const Rgb &c)
    {
        for (int channel = 0; channel < 3; ++channel)
            editor.decimalField(channel).setText(std::to_string(c[channel]));
    }

    // std::stoi throws on a field without a number, so an emptied field fails the test instead of
    // counting as 0.
    Rgb fields() const
    {
        Rgb c {};
        for (int channel = 0; channel < 3; ++channel)
            c[channel] = std::stoi(editor.decimalField(channel).Text());
        return c;
    }

    Rgb slot(int i) const
    {
        const auto &s = editor.SlotColors()[static_cast<std::size_t>(i)];
        return { s[0], s[1], s[2] };
    }

    /// Everything a click could change, to compare before and after.
    struct Snapshot
    {
        Rgb fields;
        Rgb slot0;
        Rgb slot1;
        int currentSlot;
        // The table and its picture are compared separately, since a faulty click could change
        // either one without the other.
        UserColorTable userColors;
        std::vector<PackedColor> picture3;
        // The defaulted comparison takes in new members by itself; PrintTo() below has to be
        // extended by hand.
        bool operator==(const Snapshot &) const = default;
    };

    // Leaves out the user colours and the pixels, which would flood the output. Two snapshots that
    // print alike but compare unequal differ in one of those.
    friend void PrintTo(const Snapshot &s, std::ostream *os)
    {
        const auto rgb = [](const Rgb &c) {
            std::string text("(");
            text.append(std::to_string(c[0])).append(", ").append(std::to_string(c[1]));
            return text.append(", ").append(std::to_string(c[2])).append(")");
        };
        *os << "fields " << rgb(s.fields) << ", slot 0 " << rgb(s.slot0) << ", slot 1 "
            << rgb(s.slot1) << ", current slot " << s.currentSlot;
    }

    Snapshot snapshot() const
    {
        // The pixels are copied into the snapshot, because a later click may redraw the same
        // surface.
        const auto pixels = palettes.Picture3().pixels();
        return { fields(),
                 slot(0),
                 slot(1),
                 editor.CurrentSlot(),
                 palettes.UserColors(),
                 { pixels.begin(), pixels.end() } };
    }

    // Must stay declared before the palettes, which work on this editor: members are built in this
    // order and destroyed in reverse.
    core::Editor editor;
    Palettes palettes { editor };
};

// --- Layout and colours -------------------------------------------------------------------

struct CellCase
{
    const char *name;
    int cell;
    // x and y are the cell's top left corner, which lies on the grid lines: 9 times the column and
    // 13 times the row.
    int x;
    int y;
    Rgb color;
};

class CommonCellTest : public testing::TestWithParam<CellCase>
{
};

TEST_P(CommonCellTest, SitsOnTheGridWithItsWebSafeColour)
{
    core::Editor editor;
    Palettes palettes(editor);
    palettes.LayoutCommonPalette();
    palettes.FillCommonPalette();
    const CellCase &c = GetParam();
    const Cell cell = palettes.commonCell(c.cell);
    EXPECT_EQ(cell.x, c.x);
    EXPECT_EQ(cell.y, c.y);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((Rgb { cell.color[0], cell.color[1], cell.color[2] }), c.color);
}

// The cases sit where the pattern turns over. From cell 5 to 6 blue falls back to 0 and green
// rises by 51; from 35 to 36 a new row starts, with x back at 0 and red at 51. Cell 215 is column
// 35 of row 5, hence corner (315, 65).
INSTANTIATE_TEST_SUITE_P(Cells, CommonCellTest,
                         testing::Values(CellCase { "black", 0, 0, 0, { 0, 0, 0 } },
                                         CellCase { "pureBlue", 5, 45, 0, { 0, 0, 255 } },
                                         CellCase { "firstOfSecondGroup", 6, 54, 0, { 0, 51, 0 } },
                                         CellCase { "pureGreen", 30, 270, 0, { 0, 255, 0 } },
                                         CellCase { "endOfFirstRow", 35, 315, 0, { 0, 255, 255 } },
                                         CellCase { "startOfSecondRow", 36, 0, 13, { 51, 0, 0 } },
                                         CellCase { "row2Column8", 80, 72, 26, { 102, 51, 102 } },
                                         CellCase { "pureRed", 180, 0, 65, { 255, 0, 0 } },
                                         CellCase { "white", 215, 315, 65, { 255, 255, 255 } }),
                         [](const auto &info) { return info.param.name; });

// Six steps for each of three channels make 6 x 6 x 6 = 216 colours. The set drops duplicates, so
// one repeated colour would leave it smaller.
TEST(PaletteColours, AreThe216WebSafeColoursEachOnce)
{
    core::Editor editor;
    Palettes palettes(editor);
    palettes.FillCommonPalette();
    std::set<Rgb> seen;
    for (int i = 0; i < kCommonCellCount; ++i) {
        const core::Rgb &color = palettes.commonCell(i).color;
        const Rgb c { color[0], color[1], color[2] };
        for (int channel : c)
            EXPECT_EQ(channel % 51, 0) << "cell " << i;
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 216u);
}

TEST(UserLayout, IsOneRowOf36Cells)
{
    core::Editor editor;
    Palettes palettes(editor);
    palettes.LayoutUserPalette();
    for (int i = 0; i < kUserCellCount; ++i) {
        EXPECT_EQ(palettes.userCell(i).x, 9 * i);
        EXPECT_EQ(palettes.userCell(i).y, 0);
    }
}

// --- The images ---------------------------------------------------------------------------

/// Compares a whole palette image with the rules: every grid line black, each cell's 8 x 12
/// inside in its own colour. Reports the first few wrong pixels.
void expectGridImage(const Surface &surface, int width, int height,
                     const std::function<Rgb(int cell)> &colorOf)
{
    // A wrong size must end the check here, before pixels outside the surface are read. ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(surface.width(), width);
    ASSERT_EQ(surface.height(), height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Lines lie at multiples of 9 and 13, including the closing ones: 36 cells need 36 x 9
            // + 1 = 325 pixels, and six rows need 6 x 13 + 1 = 79. Since x = 324 and the bottom
            // row are lines, colorOf is not asked for a cell past the end.
            const bool onGridLine = x % 9 == 0 || y % 13 == 0;
            const PackedColor expected =
                    onGridLine ? core::kPackedBlack : packed(colorOf(36 * (y / 13) + x / 9));
            // The counter goes up for each wrong pixel, but only the first five are reported; the
            // check after the loops gives the total.
            if (surface.pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << surface.pixel(x, y)
                              << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PalettesTest, FreshCommonImageFollowsTheRulesPixelForPixel)
{
    expectGridImage(palettes.Picture2(), 325, 79, webSafeColor);
}

TEST_F(PalettesTest, FreshUserImageIsAWhiteRowPixelForPixel)
{
    expectGridImage(palettes.Picture3(), 325, 14, [](int) { return Rgb { 255, 255, 255 }; });
}

// Covers the first, a middle and the last cell. The three different channels of 1, 2, 3 would
// reveal a swapped order, and the black last cell must merge with its grid lines.
TEST_F(PalettesTest, LoadedUserColoursShowAfterTheNextDraw)
{
    UserColorTable colors = whiteUserColors();
    colors[0] = { 255, 0, 0 };
    colors[17] = { 1, 2, 3 };
    colors[35] = { 0, 0, 0 };
    palettes.setUserColors(colors);
    palettes.DrawUserPalette();
    expectGridImage(palettes.Picture3(), 325, 14, [&](int cell) {
        const auto &c = colors[static_cast<std::size_t>(cell)];
        return Rgb { c[0], c[1], c[2] };
    });
}

// The listener is called once for each redraw, in order, and the surfaces are told apart by
// address. The third call comes from the Shift and right click, which stores a colour and so
// redraws the user palette.
TEST_F(PalettesTest, ViewIsToldOfEachRedrawnSurface)
{
    std::vector<const Surface *> drawn;
    palettes.setDrawListener([&](const Surface &surface) { drawn.push_back(&surface); });
    palettes.FillCommonPalette();
    palettes.DrawUserPalette();
    const auto [x, y] = centreOf(3);
    palettes.Picture3_MouseDown(kRight, kShift, x, y);
    EXPECT_EQ(drawn,
              (std::vector<const Surface *> { &palettes.Picture2(), &palettes.Picture3(),
                                              &palettes.Picture3() }));
}

// --- Hit test -----------------------------------------------------------------------------

struct MissCase
{
    const char *name;
    float x;
    float y;
};

class MissTest : public PalettesTest, public testing::WithParamInterface<MissCase>
{
};

// Checks the hit test and the click separately, so a click that reached a cell by another way
// would still be caught.
TEST_P(MissTest, LeftClickOffTheCommonCellsChangesNothing)
{
    const auto [name, x, y] = GetParam();
    EXPECT_EQ(palettes.commonCellAt(x, y), std::nullopt);
    const Snapshot before = snapshot();
    palettes.Picture2_MouseDown(kLeft, kNoKeys, x, y);
    EXPECT_EQ(snapshot(), before);
}

// Points exactly on a line belong to no cell: 27 is 3 x 9, 39 is 3 x 13, and 324 and 78 are the
// closing lines. Converting NaN, infinity or a far too large float to int is undefined in C++, so
// such points need an answer before any conversion.
INSTANTIATE_TEST_SUITE_P(Points, MissTest,
                         testing::Values(MissCase { "origin", 0.0f, 0.0f },
                                         MissCase { "leftEdge", 0.0f, 6.5f },
                                         MissCase { "topEdge", 4.5f, 0.0f },
                                         MissCase { "verticalLine9", 9.0f, 6.5f },
                                         MissCase { "verticalLine27", 27.0f, 32.5f },
                                         MissCase { "lastVerticalLine", 324.0f, 6.5f },
                                         MissCase { "horizontalLine13", 4.5f, 13.0f },
                                         MissCase { "horizontalLine39", 100.5f, 39.0f },
                                         MissCase { "bottomLine", 319.5f, 78.0f },
                                         MissCase { "rightOfTheGrid", 324.5f, 6.5f },
                                         MissCase { "belowTheGrid", 4.5f, 78.5f },
                                         MissCase { "negative", -4.5f, -6.5f },
                                         MissCase { "farAway", 30000.0f, 30000.0f },
                                         MissCase { "notANumber", kNaN, kNaN },
                                         MissCase { "infinite", kInf, kInf }),
                         [](const auto &info) { return info.param.name; });

struct HitCase
{
    const char *name;
    float x;
    float y;
    int cell;
};

class HitTest : public PalettesTest, public testing::WithParamInterface<HitCase>
{
};

// A cell's inside excludes its lines on both sides: x = 8.999 is still column 0, 9.0 is no cell,
// and 9.001 is column 1.
TEST_P(HitTest, FindsTheCellWhoseInsideHoldsThePoint)
{
    EXPECT_EQ(palettes.commonCellAt(GetParam().x, GetParam().y), GetParam().cell);
}

// A point at 0.001 is inside cell 0, so coordinates must not be cut to whole pixels before the
// line test. For the last case, 323.9 / 9 gives column 35 and 77.9 / 13 gives row 5, and 5 x 36 +
// 35 = 215.
INSTANTIATE_TEST_SUITE_P(Points, HitTest,
                         testing::Values(HitCase { "justInsideTopLeft", 0.001f, 0.001f, 0 },
                                         HitCase { "justInsideBottomRight", 8.999f, 12.999f, 0 },
                                         HitCase { "justPastALine", 9.001f, 0.5f, 1 },
                                         HitCase { "secondRow", 0.5f, 13.5f, 36 },
                                         HitCase { "row2Column8", 76.5f, 32.5f, 80 },
                                         HitCase { "lastCell", 323.9f, 77.9f, 215 }),
                         [](const auto &info) { return info.param.name; });

// --- Picking ------------------------------------------------------------------------------

struct PickCase
{
    const char *name;
    int cell;
    Rgb color;
};

class CommonPickTest : public PalettesTest, public testing::WithParamInterface<PickCase>
{
};

// Follows the pick through the editor: the click writes the fields, the fields fill the current
// slot, and the other slot and the choice of slot stay as they were.
TEST_P(CommonPickTest, LeftClickMakesTheCellsColourCurrent)
{
    const auto [x, y] = centreOf(GetParam().cell);
    palettes.Picture2_MouseDown(kLeft, kNoKeys, x, y);
    EXPECT_EQ(fields(), GetParam().color);
    EXPECT_EQ(slot(0), GetParam().color) << "the cascade stores it into the current slot";
    EXPECT_EQ(slot(1), kForeground);
    EXPECT_EQ(editor.CurrentSlot(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, CommonPickTest,
                         testing::Values(PickCase { "black", 0, { 0, 0, 0 } },
                                         PickCase { "pureBlue", 5, { 0, 0, 255 } },
                                         PickCase { "pureGreen", 30, { 0, 255, 0 } },
                                         PickCase { "row2Column8", 80, { 102, 51, 102 } },
                                         PickCase { "pureRed", 180, { 255, 0, 0 } },
                                         PickCase { "white", 215, { 255, 255, 255 } }),
                         [](const auto &info) { return info.param.name; });

TEST_F(PalettesTest, ModifierKeysDoNotChangeALeftClick)
{
    const auto [x, y] = centreOf(80);
    palettes.Picture2_MouseDown(kLeft, kShift + kCtrl + kAlt, x, y);
    EXPECT_EQ(fields(), (Rgb { 102, 51, 102 }));
}

// After the swap slot 1 is current, so the pick must land there and leave slot 0 with the
// background.
TEST_F(PalettesTest, APickGoesIntoTheSlotBeingEdited)
{
    editor.SwapObject();
    const auto [x, y] = centreOf(180);
    palettes.Picture2_MouseDown(kLeft, kNoKeys, x, y);
    EXPECT_EQ(slot(1), (Rgb { 255, 0, 0 }));
    EXPECT_EQ(slot(0), kBackground);
}

/// Records which decimal fields are written, in order.
class DecimalWrites : public core::EditorObserver
{
public:
    // Other fields may be told of changes during the same pick; they are left out so that only the
    // order of the three decimal fields counts.
    void textChanged(const core::TextBox &field) override
    {
        if (field.name() == "Text1" || field.name() == "Text2" || field.name() == "Text3")
            names.emplace_back(field.name());
    }
    std::vector<std::string> names;
};

// The exact list also proves that each field is reported just once. White differs from the
// starting 10, 20, 30 in each channel, so each write is a real change.
TEST_F(PalettesTest, APickWritesRedThenGreenThenBlue)
{
    DecimalWrites writes;
    editor.addObserver(writes);
    const auto [x, y] = centreOf(215);
    palettes.Picture2_MouseDown(kLeft, kNoKeys, x, y);
    // The observer is a local that dies before the fixture's editor, so it must be taken off
    // first.
    editor.removeObserver(writes);
    EXPECT_EQ(writes.names, (std::vector<std::string> { "Text1", "Text2", "Text3" }));
}

TEST_F(PalettesTest, LeftClickOnAUserCellPicksItsColour)
{
    UserColorTable colors = whiteUserColors();
    colors[7] = { 12, 34, 56 };
    palettes.setUserColors(colors);
    palettes.DrawUserPalette();
    const auto [x, y] = centreOf(7);
    palettes.Picture3_MouseDown(kLeft, kNoKeys, x, y);
    EXPECT_EQ(fields(), (Rgb { 12, 34, 56 }));
    EXPECT_EQ(slot(0), (Rgb { 12, 34, 56 }));
}

// --- Right button: switch, or store into a user cell ----------------------------------------

struct SwitchCase
{
    const char *name;
    // The mask of held keys, not the button; the tests using these cases press the right button.
    std::int16_t shift;
    float x;
    float y;
};

class CommonRightClickTest : public PalettesTest, public testing::WithParamInterface<SwitchCase>
{
};

// On the common palette there is nothing to store, so a right click switches slots even with Shift
// held or off the grid. The fields then show slot 1, and neither slot's colour may change on the
// way.
TEST_P(CommonRightClickTest, SwitchesTheSlotWhateverTheKeysAndPlace)
{
    const auto [name, shift, x, y] = GetParam();
    palettes.Picture2_MouseDown(kRight, shift, x, y);
    EXPECT_EQ(editor.CurrentSlot(), 1);
    EXPECT_EQ(fields(), kForeground);
    EXPECT_EQ(slot(0), kBackground);
    EXPECT_EQ(slot(1), kForeground);
}

INSTANTIATE_TEST_SUITE_P(Clicks, CommonRightClickTest,
                         testing::Values(SwitchCase { "onACell", kNoKeys, 76.5f, 32.5f },
                                         SwitchCase { "withShift", kShift, 76.5f, 32.5f },
                                         SwitchCase { "withCtrl", kCtrl, 76.5f, 32.5f },
                                         SwitchCase { "withShiftCtrlAlt", kShift + kCtrl + kAlt,
                                                      76.5f, 32.5f },
                                         SwitchCase { "onAGridLine", kNoKeys, 9.0f, 13.0f },
                                         SwitchCase { "shiftOnAGridLine", kShift, 9.0f, 13.0f },
                                         SwitchCase { "offTheGrid", kShift, 500.0f, -3.0f }),
                         [](const auto &info) { return info.param.name; });

// The stored colour is the one in the fields, here the background. Comparing the whole table and
// the whole image shows that only cell 12 changed and that it was redrawn without a further call.
TEST_F(PalettesTest, ShiftRightClickStoresTheCurrentColourIntoTheUserCell)
{
    const auto [x, y] = centreOf(12);
    palettes.Picture3_MouseDown(kRight, kShift, x, y);

    EXPECT_EQ(palettes.UserColors()[12], (std::array<std::int16_t, 3> { 10, 20, 30 }));
    EXPECT_EQ(editor.CurrentSlot(), 0) << "a store does not switch";
    UserColorTable expected = whiteUserColors();
    expected[12] = { 10, 20, 30 };
    EXPECT_EQ(palettes.UserColors(), expected) << "no other cell changes";
    expectGridImage(palettes.Picture3(), 325, 14, [&](int cell) {
        const auto &c = expected[static_cast<std::size_t>(cell)];
        return Rgb { c[0], c[1], c[2] };
    });
}

// The swap puts another colour into the fields first; otherwise a left click that did nothing
// would pass. Afterwards both slots hold the background, since the pick went into slot 1.
TEST_F(PalettesTest, AStoredCellGivesItsColourBackOnALeftClick)
{
    const auto [x, y] = centreOf(30);
    palettes.Picture3_MouseDown(kRight, kShift, x, y);
    editor.SwapObject(); // now the fields show the foreground colour
    ASSERT_EQ(fields(), kForeground);
    palettes.Picture3_MouseDown(kLeft, kNoKeys, x, y);
    EXPECT_EQ(fields(), kBackground);
    EXPECT_EQ(slot(1), kBackground);
}

// Uses both ends of the channel range, 0 and 255, and the last user cell.
TEST_F(PalettesTest, AStoreReadsTheFieldsAsTheyStandNow)
{
    writeFields({ 0, 255, 7 });
    const auto [x, y] = centreOf(35);
    palettes.Picture3_MouseDown(kRight, kShift, x, y);
    EXPECT_EQ(palettes.UserColors()[35], (std::array<std::int16_t, 3> { 0, 255, 7 }));
}

class UserRightClickTest : public PalettesTest, public testing::WithParamInterface<SwitchCase>
{
};

// The key mask must equal Shift exactly: Ctrl with Shift is 3, contains the Shift bit, and still
// switches. The unchanged table shows that nothing was stored as well.
TEST_P(UserRightClickTest, SwitchesInsteadOfStoringUnlessShiftIsAlone)
{
    const auto [name, shift, x, y] = GetParam();
    palettes.Picture3_MouseDown(kRight, shift, x, y);
    EXPECT_EQ(editor.CurrentSlot(), 1);
    EXPECT_EQ(fields(), kForeground);
    EXPECT_EQ(palettes.UserColors(), whiteUserColors());
}

// The last two cases miss the cells on purpose: the place matters for a store, not for a switch.
INSTANTIATE_TEST_SUITE_P(
        Clicks, UserRightClickTest,
        testing::Values(SwitchCase { "noKeys", kNoKeys, 4.5f, 6.5f },
                        SwitchCase { "ctrl", kCtrl, 4.5f, 6.5f },
                        SwitchCase { "alt", kAlt, 4.5f, 6.5f },
                        SwitchCase { "ctrlShift", kCtrl + kShift, 4.5f, 6.5f },
                        SwitchCase { "altShift", kAlt + kShift, 4.5f, 6.5f },
                        SwitchCase { "allThree", kShift + kCtrl + kAlt, 4.5f, 6.5f },
                        SwitchCase { "noKeysOnAGridLine", kNoKeys, 9.0f, 6.5f },
                        SwitchCase { "ctrlShiftOffTheRow", kCtrl + kShift, 400.0f, 20.0f }),
        [](const auto &info) { return info.param.name; });

class UserMissTest : public PalettesTest, public testing::WithParamInterface<MissCase>
{
};

// Shift alone chooses a store before the place is looked at, so a miss does not fall back to
// switching. The listener is needed too, since a redraw with the same pixels would not show in the
// snapshot.
TEST_P(UserMissTest, ShiftRightClickNeitherStoresNorSwitches)
{
    std::vector<const Surface *> drawn;
    palettes.setDrawListener([&](const Surface &surface) { drawn.push_back(&surface); });
    const Snapshot before = snapshot();
    palettes.Picture3_MouseDown(kRight, kShift, GetParam().x, GetParam().y);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(drawn.empty());
}

// The snapshot is taken after the table is replaced, so it compares only what the click does. A
// wrong pick would turn the fields from 10, 20, 30 to 0, 0, 0.
TEST_P(UserMissTest, LeftClickPicksNothing)
{
    UserColorTable colors {}; // black cells, so that a wrong pick would show
    palettes.setUserColors(colors);
    const Snapshot before = snapshot();
    palettes.Picture3_MouseDown(kLeft, kNoKeys, GetParam().x, GetParam().y);
    EXPECT_EQ(snapshot(), before);
}

// The point (4.5, 13.5) would be cell 36 on the common palette, one past the last user cell; here
// it must be a miss.
INSTANTIATE_TEST_SUITE_P(Points, UserMissTest,
                         testing::Values(MissCase { "verticalLine", 9.0f, 6.5f },
                                         MissCase { "topLine", 4.5f, 0.0f },
                                         MissCase { "bottomLine", 4.5f, 13.0f },
                                         MissCase { "lastLine", 324.0f, 6.5f },
                                         MissCase { "rightOfTheRow", 330.0f, 6.5f },
                                         MissCase { "belowTheRow", 4.5f, 13.5f },
                                         MissCase { "notANumber", kNaN, 6.5f }),
                         [](const auto &info) { return info.param.name; });

// --- Other buttons ------------------------------------------------------------------------

struct ButtonCase
{
    const char *name;
    std::int16_t button;
    std::int16_t shift;
};

class OtherButtonTest : public PalettesTest, public testing::WithParamInterface<ButtonCase>
{
};

// Cell 20 exists in both palettes, so one centre serves both clicks, and a single snapshot spans
// them.
TEST_P(OtherButtonTest, DoesNothingOnEitherPalette)
{
    const auto [name, button, shift] = GetParam();
    const Snapshot before = snapshot();
    const auto [x, y] = centreOf(20);
    palettes.Picture2_MouseDown(button, shift, x, y);
    palettes.Picture3_MouseDown(button, shift, x, y);
    EXPECT_EQ(snapshot(), before);
}

// These values would slip through a test of single bits: 3 contains both the left and the right
// bit, and -1 has all bits set.
INSTANTIATE_TEST_SUITE_P(
        Buttons, OtherButtonTest,
        testing::Values(ButtonCase { "middle", kMiddle, kNoKeys },
                        ButtonCase { "middleWithShift", kMiddle, kShift },
                        ButtonCase { "none", 0, kNoKeys },
                        // Buttons are compared exactly: left and right together is neither.
                        ButtonCase { "leftAndRight", kLeft + kRight, kShift },
                        ButtonCase { "negative", -1, kNoKeys }),
        [](const auto &info) { return info.param.name; });

} // namespace
} // namespace tintwell::palette
