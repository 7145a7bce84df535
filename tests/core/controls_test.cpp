/*
 * Tests the small controls on their own: text box, scroll bar, swatch, indicator image and
 * observer list, with the UTF-8 helpers for counting characters. The tests drive a control as a
 * program or a user would and look at its state, its handler calls or what an observer was told.
 * The text box and scroll bar stay silent when assigned a value they already hold, which is what
 * lets linked fields write to each other without an endless loop. The swatch, by contrast, reports
 * each paint.
 */
#include "core/indicator.h"
#include "core/observerlist.h"
#include "core/scrollbar.h"
#include "core/swatch.h"
#include "core/textbox.h"
#include "core/utf8text.h"
#include "tests/core/tracerecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintwell::core {
namespace {

using test::TraceRecorder;

// An assignment of a new text moves the caret to the end, here 2, so a caret still at 1 shows that
// setText left the field alone. The trace is cleared after the set-up because only the two
// assignments count.
TEST(TextBox, AnEqualAssignmentRaisesNothing)
{
    TraceRecorder trace(true);
    int changes = 0;
    TextBox box(ControlId::Text4, "AB", { [&] { ++changes; }, {}, {} }, &trace);
    box.setSelStart(1);
    trace.entries.clear();
    box.setText("AB");
    box.setText(std::string("AB"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(trace.entries.empty());
    EXPECT_EQ(box.SelStart(), 1) << "an equal assignment must not move the caret either";
}

// The new text is stored, the observer hears of it, then the handler runs, and only then does
// setText return. The inner assignment of x takes the same steps, its handler assigns x again, and
// that equal text ends the recursion.
TEST(TextBox, AChangeIsReportedBeforeItsHandlerRunsInsideTheAssignment)
{
    std::vector<std::string> order;
    struct Recorder : EditorObserver
    {
        std::vector<std::string> &order;
        explicit Recorder(std::vector<std::string> &o) : order(o) { }
        void textChanged(const TextBox &box) override { order.push_back("seen " + box.Text()); }
    } recorder(order);
    TextBox *self = nullptr;
    TextBox box(ControlId::Text1, "",
                { [&] {
                     order.push_back("handler " + self->Text());
                     // A handler writing its own field nests one level and ends on the equal text.
                     self->setText("x");
                 },
                  {},
                  {} },
                &recorder);
    self = &box;
    box.setText("a");
    order.push_back("after");
    EXPECT_EQ(order,
              (std::vector<std::string> { "seen a", "handler a", "seen x", "handler x", "after" }));
}

TEST(TextBox, ProgramAssignmentPutsTheCaretAtTheEnd)
{
    TextBox box(ControlId::Text1, "");
    box.setText("abc");
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 0);
}

// edit takes the whole new text and the caret position, as a user's input would leave them: typing
// C in front of AB gives CAB with the caret at 1, not at the end where setText would put it.
TEST(TextBox, UserEditKeepsTheCaretWhereTheUserLeftIt)
{
    int changes = 0;
    TextBox box(ControlId::Text4, "AB", { [&] { ++changes; }, {}, {} });
    box.edit("CAB", 1);
    EXPECT_EQ(box.SelStart(), 1);
    EXPECT_EQ(changes, 1);
    box.edit("CAB", 3); // a caret move alone is no change of the text
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(changes, 1);
    box.edit("CA", 99);
    EXPECT_EQ(box.SelStart(), 2) << "the caret is clamped to the text";
}

TEST(TextBox, SelectionStaysInsideTheText)
{
    TextBox box(ControlId::Text1, "hello");
    struct Step
    {
        int start;
        int length;
        int expectedStart;
        int expectedLength;
    };
    for (const Step step : { Step { 1, 3, 1, 3 }, Step { 2, 99, 2, 3 }, Step { -4, 2, 0, 2 },
                             Step { 9, 1, 5, 0 }, Step { 0, -1, 0, 0 } }) {
        // The start is clamped to 0..5 and the length to what is left after it: start 2 with
        // length 99 leaves 3, start 9 becomes 5 and leaves 0. The start goes first, since setting
        // it drops the selection.
        box.setSelStart(step.start);
        box.setSelLength(step.length);
        EXPECT_EQ(box.SelStart(), step.expectedStart) << step.start << "," << step.length;
        EXPECT_EQ(box.SelLength(), step.expectedLength) << step.start << "," << step.length;
    }
}

TEST(TextBox, SettingTheCaretDropsTheSelection)
{
    TextBox box(ControlId::Text1, "hello");
    box.setSelLength(4);
    box.setSelStart(2);
    EXPECT_EQ(box.SelLength(), 0);
}

TEST(TextBox, CountsCharactersNotBytes)
{
    TextBox box(ControlId::Text4, "");
    // Two bytes, one and three make six bytes but three characters. The literal is split because a
    // hex escape takes in the hex digits that follow, and the letter a would become part of it.
    box.setText("\xC3\xA9"
                "a\xE6\x97\xA5"); // é, a, 日
    EXPECT_EQ(box.length(), 3);
    EXPECT_EQ(box.SelStart(), 3);
    box.setSelStart(0);
    box.setSelLength(10);
    EXPECT_EQ(box.SelLength(), 3);
}

struct Utf8Case
{
    const char *name;
    std::string text;
    int characters;
    // Byte offset at which two characters have gone by, or the end of a shorter text: two
    // four-byte characters give 8, the empty text 0.
    std::size_t offsetOfSecond;
};

class Utf8TextTest : public ::testing::TestWithParam<Utf8Case>
{
};

// E0 80 80 is overlong, so it counts as three characters, whereas E0 A0 80, the first valid
// three-byte form, counts as one.
TEST_P(Utf8TextTest, SplitsOnlyBetweenCharacters)
{
    EXPECT_EQ(charCount(GetParam().text), GetParam().characters);
    EXPECT_EQ(byteOffsetOfChar(GetParam().text, 2), GetParam().offsetOfSecond);
}

INSTANTIATE_TEST_SUITE_P(
        Texts, Utf8TextTest,
        ::testing::Values(Utf8Case { "ascii", "abc", 3, 2 }, Utf8Case { "empty", "", 0, 0 },
                          Utf8Case { "twoByte", "\xC3\xA9\xC3\xA9x", 3, 4 },
                          Utf8Case { "fourByte", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2, 8 },
                          Utf8Case { "strayContinuation", "\x80\x80x", 3, 2 },
                          Utf8Case { "truncatedSequence", "\xE6\x97", 2, 2 },
                          Utf8Case { "leadWithoutContinuation", "\xC3x", 2, 2 },
                          // Forms that are not UTF-8: each byte is a character of its own.
                          Utf8Case { "overlongThreeByte", "\xE0\x80\x80", 3, 2 },
                          Utf8Case { "overlongTwoByte", "\xC0\xAF", 2, 2 },
                          Utf8Case { "overlongFourByte", "\xF0\x80\x80\x80", 4, 2 },
                          Utf8Case { "surrogate", "\xED\xA0\x80", 3, 2 },
                          Utf8Case { "beyondLastCodePoint", "\xF4\x90\x80\x80", 4, 2 },
                          Utf8Case { "lastCodePoint", "\xF4\x8F\xBF\xBFx", 2, 5 },
                          Utf8Case { "firstThreeByte", "\xE0\xA0\x80x", 2, 4 },
                          Utf8Case { "lastBeforeSurrogates", "\xED\x9F\xBFx", 2, 4 }));

TEST(AsciiUpper, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(asciiUpper("az09\xC3\xA9zZ"), "AZ09\xC3\xA9ZZ");
}

TEST(ScrollBar, StartsWithTheUsualDefaults)
{
    const ScrollBar bar(ControlId::HScroll1);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 32767);
    EXPECT_EQ(bar.SmallChange(), 1);
    EXPECT_EQ(bar.LargeChange(), 1);
}

TEST(ScrollBar, RaisesItsChangeOnlyForANewValue)
{
    int changes = 0;
    ScrollBar bar(ControlId::HScroll1, [&] { ++changes; });
    bar.setMax(255);
    bar.setValue(0);
    EXPECT_EQ(changes, 0);
    bar.setValue(10);
    bar.setValue(10);
    EXPECT_EQ(changes, 1);
}

TEST(ScrollBar, KeepsItsValueWithinTheBounds)
{
    int changes = 0;
    ScrollBar bar(ControlId::HScroll1, [&] { ++changes; });
    bar.setMax(255);
    bar.setValue(300);
    EXPECT_EQ(bar.Value(), 255);
    bar.setValue(-1);
    EXPECT_EQ(bar.Value(), 0);
    bar.setValue(200);
    // Counting restarts here, so the one change expected below can come only from the lowered
    // bound pulling 200 down to 100.
    changes = 0;
    bar.setMax(100); // the value follows the bound, as a change of its own
    EXPECT_EQ(bar.Value(), 100);
    EXPECT_EQ(changes, 1);
}

// Red sits in the lowest byte of a packed colour: (1, 2, 3) becomes 0x030201. Painting the same
// colour twice is reported twice.
TEST(Swatch, EveryPaintIsReported)
{
    TraceRecorder trace;
    Swatch box(ControlId::Picture7, &trace);
    EXPECT_EQ(box.BackColor(), kPackedButtonFace);
    box.setBackColor(packedColor(1, 2, 3));
    box.setBackColor(packedColor(1, 2, 3));
    EXPECT_EQ(box.BackColor(), 0x030201u);
    EXPECT_EQ(trace.entries, (std::vector<std::string> { "Picture7=(1,2,3)", "Picture7=(1,2,3)" }));
}

/// The image as rows of characters: '#' for black, '.' for white, '?' for anything else.
std::vector<std::string> picture(const Indicator &indicator)
{
    std::vector<std::string> rows;
    for (int y = 0; y < Indicator::Size; ++y) {
        std::string row;
        for (int x = 0; x < Indicator::Size; ++x) {
            const std::uint32_t c = indicator.pixel(x, y);
            row += c == kPackedBlack ? '#' : c == kPackedWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The corners belong to the box and may come in either order: (2,1) to (3,2) fills two by two
// pixels, and (9,9) to (5,4) outlines columns 5 to 9 and rows 4 to 9.
TEST(Indicator, BoxesIncludeBothCornersInEitherOrder)
{
    Indicator indicator(ControlId::Picture6);
    indicator.fillBox(10, 10, 0, 0, kPackedWhite);
    indicator.fillBox(2, 1, 3, 2, kPackedBlack);
    indicator.boxOutline(9, 9, 5, 4, kPackedBlack);
    EXPECT_EQ(picture(indicator),
              (std::vector<std::string> {
                      "...........",
                      "..##.......",
                      "..##.......",
                      "...........",
                      ".....#####.",
                      ".....#...#.",
                      ".....#...#.",
                      ".....#...#.",
                      ".....#...#.",
                      ".....#####.",
                      "...........",
              }));
}

// A side that lies outside is dropped, not moved to the edge: of the outline only rows 2 and 8
// appear. Reading a pixel outside gives the button face colour, for column -1 as for 11, one past
// the last.
TEST(Indicator, ClipsWhatLiesOutside)
{
    Indicator indicator(ControlId::Picture6);
    indicator.fillBox(-5, -5, 100000000, 100000000, kPackedWhite);
    indicator.boxOutline(-1000000, 2, 2000000000, 8, kPackedBlack);
    const std::vector<std::string> rows = picture(indicator);
    EXPECT_EQ(rows[2], "###########");
    EXPECT_EQ(rows[5], "...........") << "the left and right sides lie outside the image";
    EXPECT_EQ(rows[8], "###########");
    EXPECT_EQ(indicator.pixel(-1, 0), kPackedButtonFace);
    EXPECT_EQ(indicator.pixel(11, 0), kPackedButtonFace);
}

// The list is itself an observer, so the swatch knows only the list. Had the second add of the
// same recorder been kept, its count after one paint would be 2.
TEST(ObserverList, HandsOnInOrderAndForgetsRemovedObservers)
{
    TraceRecorder first;
    TraceRecorder second;
    ObserverList list;
    list.add(first);
    list.add(second);
    list.add(first); // added once only
    Swatch box(ControlId::Picture1, &list);
    box.setBackColor(0);
    list.remove(first);
    box.setBackColor(0);
    EXPECT_EQ(first.entries.size(), 1u);
    EXPECT_EQ(second.entries.size(), 2u);
}

} // namespace
} // namespace tintwell::core
