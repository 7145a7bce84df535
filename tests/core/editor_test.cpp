/*
 * Drives an Editor through text edits, slider moves, focus changes, clicks and keys, and checks
 * that its controls and its two stored colours end in agreement. A change to one control runs a
 * cascade through the channel's other controls, then the current swatch, Picture7 and the stored
 * slot; writing an equal value raises no change, which is what ends it. TraceRecorder notes the
 * order of these changes and NestingDepth how deeply the handlers nest. Most traces are attached
 * after setUpLikeMainWindow, so they hold just the steps under test. Later tests cover switching
 * between slots, the first fill and slot numbers other than 0 and 1.
 */
#include "core/channeltext.h"
#include "core/editor.h"
#include "core/hextext.h"
#include "core/packedcolor.h"
#include "tests/core/mainwindowsetup.h"
#include "tests/core/tracerecorder.h"
#include "testsupport/core/nestingdepth.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tintwell::core {
namespace {

using test::NestingDepth;
using test::Rgb;
using test::setUpLikeMainWindow;
using test::shownColor;
using test::slotColor;
using test::TraceRecorder;
using Trace = std::vector<std::string>;

// Indexed by the channel number, as in Editor's accessors: 0 is Text1, HScroll1 and Text4, 1 is
// Text2, HScroll2 and Text5, 2 is Text3, HScroll3 and Text6.
const char *const channelNames[] = { "red", "green", "blue" };

/// The channel's three controls, the current swatch, Picture7 and the current slot agree, and
/// the decimal field shows `value`.
::testing::AssertionResult channelShows(const Editor &editor, int channel, int value)
{
    const TextBox &decimal = editor.decimalField(channel);
    const TextBox &hex = editor.hexField(channel);
    // The hex field holds two upper-case digits, padded with a zero: 5 is expected as "05" and 77
    // as "4D".
    const std::string expectedHex = HexPairText(integerText(value));
    if (decimal.Text() != integerText(value) || hex.Text() != expectedHex
        || editor.slider(channel).Value() != value)
        return ::testing::AssertionFailure()
                << channelNames[channel] << ": decimal \"" << decimal.Text() << "\", hex \""
                << hex.Text() << "\", slider " << editor.slider(channel).Value() << "; expected "
                << value << " / " << expectedHex;
    const int slot = editor.CurrentSlot();
    if (editor.SlotColors().at(slot).at(channel) != value)
        return ::testing::AssertionFailure()
                << "slot " << slot << " holds " << editor.SlotColors().at(slot).at(channel);
    const Rgb shown = shownColor(editor);
    const std::uint32_t packed = packedColor(shown[0], shown[1], shown[2]);
    // The swatches are compared as whole packed colours, so a stale value in either of the other
    // two channels fails here too.
    if (editor.swatch(slot).BackColor() != packed || editor.Picture7.BackColor() != packed)
        return ::testing::AssertionFailure() << "swatch or Picture7 differs from the fields";
    return ::testing::AssertionSuccess();
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpLikeMainWindow(editor, background, foreground);
        // Attached after the fill, so the trace starts empty and a test can compare all of its
        // entries.
        editor.addObserver(trace);
    }

    Rgb background { 10, 20, 30 };
    Rgb foreground { 200, 150, 100 };
    Editor editor;
    TraceRecorder trace;
};

// ---- decimal fields -----------------------------------------------------------------------

struct DecimalRow
{
    // Joined with the channel's name to make the test's suffix, as in "empty_red", so it has to be
    // unique in the table.
    const char *name;
    std::string text;
    int value;
};

class DecimalEntryTest : public ::testing::TestWithParam<std::tuple<DecimalRow, int>>
{
};

TEST_P(DecimalEntryTest, APastedTextEndsInNormalForm)
{
    const auto &[row, channel] = GetParam();
    // Declared before the editor that will observe through it, so it is destroyed after the
    // editor.
    NestingDepth nesting;
    Editor editor;
    // Attached before the fill, unlike the traces, so the depth limit below covers the fill as
    // well as the edit.
    editor.addObserver(nesting);
    setUpLikeMainWindow(editor, { 10, 20, 30 }, { 200, 150, 100 });
    // The caret is passed at the end of the pasted text. After "007" becomes "7" it has to stand
    // at the end of the new text, 1 and not 3.
    editor.decimalField(channel).edit(row.text, static_cast<int>(row.text.size()));
    EXPECT_TRUE(channelShows(editor, channel, row.value));
    EXPECT_EQ(editor.decimalField(channel).SelStart(), editor.decimalField(channel).length());
    // 6 is the depth that the hex entry "gzz" reaches in a test of its own below.
    EXPECT_LE(nesting.deepest(), 6);
    // The other channels and the other slot are untouched.
    for (int other = 0; other < Editor::ChannelCount; ++other) {
        if (other != channel) {
            // The parentheses around the Rgb are needed: the preprocessor would take the commas
            // inside bare braces as separators of macro arguments.
            EXPECT_EQ(editor.SlotColors()[0][other], (Rgb { 10, 20, 30 })[other]);
        }
    }
    EXPECT_EQ(slotColor(editor, 1), (Rgb { 200, 150, 100 }));
}

// Each of the 24 texts runs in each of the 3 channels. The number at the start of the text counts,
// with spaces skipped, so "4 2" is 42 and "1,5" stops at 1. A fraction is cut, not rounded, and
// the result is held to 0 to 255, even for 1e400, which no double can hold. The C library's strtod
// would accept "inf", "nan" and "0x1F"; here all three give 0.
INSTANTIATE_TEST_SUITE_P(
        Texts, DecimalEntryTest,
        ::testing::Combine(
                ::testing::Values(
                        DecimalRow { "empty", "", 0 }, DecimalRow { "digit", "7", 7 },
                        DecimalRow { "leadingZeros", "007", 7 },
                        DecimalRow { "fraction", "12.7", 12 },
                        DecimalRow { "fractionNotRounded", "12.9", 12 },
                        DecimalRow { "negative", "-3", 0 }, DecimalRow { "letters", "abc", 0 },
                        DecimalRow { "trailingLetters", "12abc", 12 },
                        DecimalRow { "exponent", "1e2", 100 },
                        DecimalRow { "exponentAboveMax", "1e3", 255 },
                        DecimalRow { "max", "255", 255 }, DecimalRow { "aboveMax", "256", 255 },
                        DecimalRow { "farAboveMax", "999", 255 },
                        DecimalRow { "innerSpace", "4 2", 42 }, DecimalRow { "plus", "+5", 5 },
                        DecimalRow { "leadingPoint", ".9", 0 }, DecimalRow { "comma", "1,5", 1 },
                        DecimalRow { "beyondDouble", "1e400", 255 },
                        DecimalRow { "beyondDoubleNegative", "-1e400", 0 },
                        DecimalRow { "manyDigits", std::string(400, '9'), 255 },
                        DecimalRow { "basicHexPrefix", "&H10", 0 },
                        DecimalRow { "cHexPrefix", "0x1F", 0 },
                        DecimalRow { "infinityWord", "inf", 0 },
                        DecimalRow { "nanWord", "nan", 0 }),
                ::testing::Range(0, 3)),
        [](const auto &info) {
            return std::string(std::get<0>(info.param).name) + "_"
                    + channelNames[std::get<1>(info.param)];
        });

// The two lists run in step: shown[i] is the field's text right after keys[i].
struct TypingRow
{
    const char *name;
    std::vector<std::string> keys;
    std::vector<std::string> shown;
};

class DecimalTypingTest : public ::testing::TestWithParam<TypingRow>
{
};

TEST_P(DecimalTypingTest, EveryKeystrokeIsNormalisedAtOnce)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 10, 20, 30 }, { 0, 0, 0 });
    // Gaining the focus selects the whole "20", so the first key replaces it instead of making
    // "201".
    editor.Text2.focusIn();
    // Typing replaces the selection; from then on it continues at the end, where the caret is.
    std::vector<std::string> shown;
    for (const std::string &key : GetParam().keys) {
        const TextBox &field = editor.Text2;
        // The next key is added to what the field shows, not to the keys pressed so far. After "1"
        // and "." the field is back at "1", so "5" makes "15" and not 1.5.
        const std::string typed = field.SelLength() > 0 ? key : field.Text() + key;
        editor.Text2.edit(typed, static_cast<int>(typed.size()));
        shown.push_back(editor.Text2.Text());
    }
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_TRUE(channelShows(editor, 1, std::stoi(shown.back())));
}

INSTANTIATE_TEST_SUITE_P(
        Keys, DecimalTypingTest,
        ::testing::Values(TypingRow { "pointVanishes", { "1", ".", "5" }, { "1", "1", "15" } },
                          TypingRow { "exponentVanishes", { "1", "e", "3" }, { "1", "1", "13" } },
                          TypingRow {
                                  "thirdDigitClamped", { "2", "5", "6" }, { "2", "25", "255" } }));

// An empty decimal field reads as 0 and is rewritten at once as "0", whereas an emptied hex field
// stays empty.
TEST_F(EditorTest, DeletingTheWholeDecimalTextShowsZero)
{
    editor.Text3.edit("", 0);
    EXPECT_TRUE(channelShows(editor, 2, 0));
}

TEST_F(EditorTest, SettingADecimalFieldFromCodeRunsTheWholeCascade)
{
    editor.Text1.setText("77");
    // The field comes first as it was the one changed, then the slider, the hex text (77 is 4D),
    // the two swatches and last the store. Text1 appears once: "77" is already in normal form, and
    // the slider's equal value raises no second change.
    EXPECT_EQ(trace.entries,
              (Trace { "Text1=77", "HScroll1=77", "Text4=4D", "Picture1=(77,20,30)",
                       "Picture7=(77,20,30)", "slot0" }));
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 77, 20, 30 }));
}

TEST_F(EditorTest, SlidersRunTheCascade)
{
    // Both ends, their neighbours and the middle. Blue starts at 30, so the first value is a
    // change as well.
    for (const int value : { 0, 1, 128, 254, 255 }) {
        editor.HScroll3.setValue(value);
        EXPECT_TRUE(channelShows(editor, 2, value));
    }
}

// ---- hexadecimal fields -------------------------------------------------------------------

struct HexStep
{
    enum Kind { Put, PutWithCaret, LoseFocus } kind;
    std::string text = {};
    int caret = 0;
};

struct HexRow
{
    const char *name;
    std::vector<HexStep> steps;
    std::string hex;
    int decimal;
};

// In each row the steps act on Text6 alone, and the expected decimal is that of the blue channel.
class HexEntryTest : public ::testing::TestWithParam<HexRow>
{
};

// The text is upper-cased and cut to two characters. A pair is read as a number, or turned into
// "00" if it isn't hex, while a single character or an empty field waits and leaves the channel at
// 171. On leaving, a single character gets a zero in front and is then read, so "a" ends as "0A" =
// 10; an empty field stays empty.
TEST_P(HexEntryTest, EndsAsTheRuleSays)
{
    const HexRow &row = GetParam();
    NestingDepth nesting;
    Editor editor;
    editor.addObserver(nesting);
    // Blue is 171 (AB): "unchanged" rows keep it, the "typed in front" row starts from it.
    setUpLikeMainWindow(editor, { 1, 2, 171 }, { 0, 0, 0 });
    editor.Text6.focusIn();
    for (const HexStep &step : row.steps) {
        switch (step.kind) {
        case HexStep::Put:
            editor.Text6.edit(step.text, static_cast<int>(step.text.size()));
            break;
        case HexStep::PutWithCaret:
            editor.Text6.edit(step.text, step.caret);
            break;
        case HexStep::LoseFocus:
            editor.Text6.focusOut();
            break;
        }
    }
    EXPECT_EQ(editor.Text6.Text(), row.hex);
    EXPECT_EQ(editor.Text3.Text(), integerText(row.decimal));
    EXPECT_EQ(editor.HScroll3.Value(), row.decimal);
    EXPECT_EQ(editor.SlotColors()[0][2], row.decimal);
    EXPECT_EQ(editor.Text6.SelStart(), editor.Text6.length());
    EXPECT_LE(nesting.deepest(), 6);
}

const HexStep loseFocus { HexStep::LoseFocus };

// "CAB" with the caret at 1 is a C typed in front of AB: the cut keeps the first two characters,
// and CA is 202. Length is counted in characters, so the two bytes C3 A9 wait as a single one. The
// literal before "ab" is split because a \x escape takes all the hex digits that follow it. In
// "-1" the sign is no hex digit, so the pair fails.
INSTANTIATE_TEST_SUITE_P(
        Texts, HexEntryTest,
        ::testing::Values(
                HexRow { "lowerPair", { { HexStep::Put, "ab" } }, "AB", 171 },
                HexRow { "upperPair", { { HexStep::Put, "FF" } }, "FF", 255 },
                HexRow { "mixedPair", { { HexStep::Put, "0f" } }, "0F", 15 },
                HexRow { "singleWaits", { { HexStep::Put, "a" } }, "A", 171 },
                HexRow { "singlePaddedOnLeaving", { { HexStep::Put, "a" }, loseFocus }, "0A", 10 },
                HexRow { "emptyWaits", { { HexStep::Put, "" } }, "", 171 },
                HexRow { "emptyStaysOnLeaving", { { HexStep::Put, "" }, loseFocus }, "", 171 },
                HexRow { "longerIsCut", { { HexStep::Put, "abc" } }, "AB", 171 },
                HexRow { "typedInFront", { { HexStep::PutWithCaret, "CAB", 1 } }, "CA", 202 },
                HexRow { "notHex", { { HexStep::Put, "GZ" } }, "00", 0 },
                HexRow { "notHexSinglePadded", { { HexStep::Put, "g" }, loseFocus }, "00", 0 },
                HexRow { "pairUntouchedOnLeaving",
                         { { HexStep::Put, "c8" }, loseFocus },
                         "C8",
                         200 },
                HexRow { "notHexPasted", { { HexStep::Put, "gzz" } }, "00", 0 },
                HexRow {
                        "multiByteSingleWaits", { { HexStep::Put, "\xC3\xA9" } }, "\xC3\xA9", 171 },
                HexRow { "multiBytePadded", { { HexStep::Put, "\xC3\xA9" }, loseFocus }, "00", 0 },
                HexRow { "multiByteCut",
                         { { HexStep::Put,
                             "\xE6\x97\xA5"
                             "ab" } },
                         "00",
                         0 },
                HexRow { "signedPair", { { HexStep::Put, "-1" } }, "00", 0 }),
        [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, AFailedPairShowsTwoZerosAndZeroesTheChannel)
{
    editor.Text5.edit("GZ", 2);
    // "GZ" is already upper-case and two long, so the first hex change is followed directly by
    // "00". That second change carries the zero to the decimal field, the slider, the swatches and
    // the slot.
    EXPECT_EQ(trace.entries,
              (Trace { "Text5=GZ", "Text5=00", "Text2=0", "HScroll2=0", "Picture1=(10,0,30)",
                       "Picture7=(10,0,30)", "slot0" }));
    EXPECT_TRUE(channelShows(editor, 1, 0));
}

TEST_F(EditorTest, APastedNonHexTripleNestsSixHandlersDeep)
{
    // The worst case for depth: lower case, too long and not hex, so Text4 goes through "gzz",
    // "GZZ", "GZ" and "00", each change inside the handler of the one before. Red starts at 10, so
    // the zero also changes the decimal field and the slider.
    NestingDepth nesting;
    editor.addObserver(nesting);
    editor.Text4.edit("gzz", 3);
    // hex change, its run after upper-casing, after the cut, after "00", decimal, slider.
    EXPECT_EQ(nesting.deepest(), 6);
    // The editor belongs to the fixture and outlives this local observer, so the observer has to
    // be detached before the test ends.
    editor.removeObserver(nesting);
    EXPECT_TRUE(channelShows(editor, 0, 0));
}

TEST_F(EditorTest, HexFieldWritesFromTheScreenPickerRunTheCascade)
{
    // setText takes the same path as typing: hex 12 is 18, and the lower-case "fe" is read as 254.
    editor.Text4.setText("12");
    editor.Text5.setText("AB");
    editor.Text6.setText("fe");
    EXPECT_TRUE(channelShows(editor, 0, 18));
    EXPECT_TRUE(channelShows(editor, 1, 171));
    EXPECT_TRUE(channelShows(editor, 2, 254));
}

// The hex text is rewritten when its channel changes, and neither leaving the field nor a switch
// between equal values is such a change.
TEST_F(EditorTest, AnEmptiedHexFieldComesBackOnlyWithAChangeOfItsChannel)
{
    editor.Text5.edit("", 0);
    editor.Text5.focusOut();
    EXPECT_EQ(editor.Text5.Text(), "");
    EXPECT_EQ(editor.SlotColors()[0][1], 20);

    // A swap to a slot with the same green leaves it empty.
    editor.SwapObject();
    // Slot 1 is current here and its green was 150. Setting it to 20 gives both slots the same
    // green, so the two later switches raise no change in this channel.
    editor.Text2.setText("20");
    editor.SwapObject();
    editor.Text5.edit("", 0);
    editor.SwapObject();
    EXPECT_EQ(editor.Text5.Text(), "");

    // A slider move brings it back.
    editor.HScroll2.setValue(21);
    EXPECT_EQ(editor.Text5.Text(), "15");

    // So does a swap to a slot with another green (slot 0 still holds 20).
    editor.Text5.edit("", 0);
    editor.SwapObject();
    EXPECT_EQ(editor.Text5.Text(), "14");
}

// ---- focus --------------------------------------------------------------------------------

TEST_F(EditorTest, EveryFieldSelectsItsWholeTextOnGainingTheFocus)
{
    for (int channel = 0; channel < Editor::ChannelCount; ++channel) {
        for (TextBox *field : { &editor.decimalField(channel), &editor.hexField(channel) }) {
            // Moves the caret off the start first, so the selection found afterwards must come
            // from gaining the focus.
            field->setSelStart(1);
            field->focusIn();
            EXPECT_EQ(field->SelStart(), 0) << field->name();
            EXPECT_EQ(field->SelLength(), field->length()) << field->name();
        }
    }
}

// Unlike a hex field, which pads a single digit on leaving, a decimal field is put into normal
// form with each edit and has nothing left to do.
TEST_F(EditorTest, LosingTheFocusChangesNoDecimalField)
{
    trace.entries.clear();
    for (int channel = 0; channel < Editor::ChannelCount; ++channel)
        editor.decimalField(channel).focusOut();
    EXPECT_TRUE(trace.entries.empty());
}

// ---- the traces ---------------------------------------------------------------------------

TEST(EditorTrace, SliderStep)
{
    Editor editor;
    // The last argument makes slot 1 current, so the step from 100 to 101 paints Picture4 and
    // stores in slot 1.
    setUpLikeMainWindow(editor, { 0, 0, 0 }, { 10, 100, 200 }, 1);
    TraceRecorder trace;
    editor.addObserver(trace);
    editor.HScroll2.setValue(editor.HScroll2.Value() + editor.HScroll2.SmallChange());
    // Started from the slider, the cascade has the slider before the decimal field; in a hex entry
    // the decimal field comes before the slider. 101 is 65 in hex.
    EXPECT_EQ(trace.entries,
              (Trace { "HScroll2=101", "Text2=101", "Text5=65", "Picture4=(10,101,200)",
                       "Picture7=(10,101,200)", "slot1" }));
    EXPECT_EQ(slotColor(editor, 1), (Rgb { 10, 101, 200 }));
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 0, 0, 0 }));
}

TEST(EditorTrace, HexEntry)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 1, 2, 200 }, { 0, 0, 0 });
    TraceRecorder trace;
    editor.addObserver(trace);
    ASSERT_EQ(editor.Text6.Text(), "C8");

    editor.Text6.focusIn();
    EXPECT_EQ(editor.Text6.SelLength(), 2);
    editor.Text6.edit("a", 1);
    // The single digit is upper-cased and then waits: no entry for the decimal field, the slider,
    // a swatch or the slot follows, and blue keeps 200.
    EXPECT_EQ(trace.entries, (Trace { "Text6=a", "Text6=A" }));
    EXPECT_EQ(editor.Text3.Text(), "200");

    trace.entries.clear();
    editor.Text6.edit("Af", 2);
    // The pair is upper-cased before it is read, and AF is 175. The value comes back to Text6 as
    // the same "AF", so no third entry appears for that field.
    EXPECT_EQ(trace.entries,
              (Trace { "Text6=Af", "Text6=AF", "Text3=175", "HScroll3=175", "Picture1=(1,2,175)",
                       "Picture7=(1,2,175)", "slot0" }));
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 1, 2, 175 }));
}

TEST(EditorTrace, Switch)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 255, 0, 0 }, { 0, 0, 255 });
    TraceRecorder trace;
    editor.addObserver(trace);
    editor.Picture6_Click();
    // The indicator reports three changes before any channel is loaded. Green is 0 in both slots
    // and so leaves no entry. The swatches pass through (0,0,0), red loaded and blue not yet, and
    // "slot1" appears once, after blue.
    EXPECT_EQ(trace.entries,
              (Trace { "Picture6", "Picture6", "Picture6", "Text1=0", "HScroll1=0", "Text4=00",
                       "Picture4=(0,0,0)", "Picture7=(0,0,0)", "Text3=255", "HScroll3=255",
                       "Text6=FF", "Picture4=(0,0,255)", "Picture7=(0,0,255)", "slot1" }));
    EXPECT_EQ(editor.CurrentSlot(), 1);
    // Red was loaded without storing, yet this has to be back at 0 once the switch is over.
    EXPECT_EQ(editor.SuppressStore(), 0);
    // Slot 0's swatch keeps its own colour: the loading paints went to Picture4, the swatch of the
    // slot switched to.
    EXPECT_EQ(editor.Picture1.BackColor(), packedColor(255, 0, 0));
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 255, 0, 0 }));
    EXPECT_EQ(slotColor(editor, 1), (Rgb { 0, 0, 255 }));
}

// ---- switching ----------------------------------------------------------------------------

TEST(EditorSwitch, StoresOnlyWithTheBlueChannel)
{
    // All three channels differ: red and green are loaded without storing, blue with storing.
    Editor editor;
    setUpLikeMainWindow(editor, { 1, 2, 3 }, { 4, 5, 6 });
    TraceRecorder trace;
    editor.addObserver(trace);
    editor.SwapObject();
    EXPECT_EQ(trace.entries,
              (Trace { "Picture6", "Picture6", "Picture6", "Text1=4", "HScroll1=4", "Text4=04",
                       "Picture4=(4,2,3)", "Picture7=(4,2,3)", "Text2=5", "HScroll2=5", "Text5=05",
                       "Picture4=(4,5,3)", "Picture7=(4,5,3)", "Text3=6", "HScroll3=6", "Text6=06",
                       "Picture4=(4,5,6)", "Picture7=(4,5,6)", "slot1" }));
}

// With no channel differing there is no swatch entry and no store, but the current slot still
// moves and the indicator is still redrawn.
TEST(EditorSwitch, EqualColoursRaiseNoChange)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 9, 8, 7 }, { 9, 8, 7 });
    TraceRecorder trace;
    editor.addObserver(trace);
    editor.SwapObject();
    EXPECT_EQ(trace.entries, (Trace { "Picture6", "Picture6", "Picture6" }));
    EXPECT_EQ(editor.CurrentSlot(), 1);
}

// Storing hangs on a change of blue, which is 7 in both slots, so no "slot1" entry follows.
// Nothing is lost, as slot 1 already holds the colour being loaded.
TEST(EditorSwitch, OnlyGreenDifferingRepaintsOnceAndStoresNothing)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 9, 8, 7 }, { 9, 80, 7 });
    TraceRecorder trace;
    editor.addObserver(trace);
    editor.SwapObject();
    EXPECT_EQ(trace.entries,
              (Trace { "Picture6", "Picture6", "Picture6", "Text2=80", "HScroll2=80", "Text5=50",
                       "Picture4=(9,80,7)", "Picture7=(9,80,7)" }));
    EXPECT_EQ(slotColor(editor, 1), (Rgb { 9, 80, 7 }));
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 9, 8, 7 }));
}

TEST(EditorSwitch, NeitherSlotChangesOverManySwitches)
{
    Editor editor;
    // Blue is equal in both slots, so these switches run without a store, while red and green
    // swing over nearly the whole range.
    setUpLikeMainWindow(editor, { 250, 0, 17 }, { 3, 255, 17 });
    for (int i = 0; i < 5; ++i) {
        editor.SwapObject();
        EXPECT_EQ(slotColor(editor, 0), (Rgb { 250, 0, 17 }));
        EXPECT_EQ(slotColor(editor, 1), (Rgb { 3, 255, 17 }));
        const int slot = editor.CurrentSlot();
        for (int channel = 0; channel < Editor::ChannelCount; ++channel)
            EXPECT_TRUE(channelShows(editor, channel, editor.SlotColors()[slot][channel]));
    }
}

// Turns the indicator into text, top row first, with '#' for black and '.' for any other colour,
// so that a failed comparison prints a readable picture.
std::vector<std::string> picture(const Indicator &indicator)
{
    std::vector<std::string> rows;
    for (int y = 0; y < Indicator::Size; ++y) {
        std::string row;
        for (int x = 0; x < Indicator::Size; ++x)
            row += indicator.pixel(x, y) == kPackedBlack ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(EditorSwitch, TheIndicatorMarksTheCurrentSlotInBlack)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 0, 0, 0 }, { 1, 1, 1 });
    // With slot 0 current the two-pixel ring inside the border is black and the 5 x 5 centre is
    // not. After the switch the two areas trade places, and the border stays black in both.
    EXPECT_EQ(picture(editor.Picture6),
              (std::vector<std::string> {
                      "###########",
                      "###########",
                      "###########",
                      "###.....###",
                      "###.....###",
                      "###.....###",
                      "###.....###",
                      "###.....###",
                      "###########",
                      "###########",
                      "###########",
              }));
    editor.SwapObject();
    EXPECT_EQ(picture(editor.Picture6),
              (std::vector<std::string> {
                      "###########",
                      "#.........#",
                      "#.........#",
                      "#..#####..#",
                      "#..#####..#",
                      "#..#####..#",
                      "#..#####..#",
                      "#..#####..#",
                      "#.........#",
                      "#.........#",
                      "###########",
              }));
}

struct ClickRow
{
    const char *name;
    int startSlot;
    // A pointer to the handler's member function, which lets one test body run all three click
    // handlers.
    void (Editor::*click)();
    int endSlot;
};

class SwatchClickTest : public ::testing::TestWithParam<ClickRow>
{
};

// A click on Picture1 or Picture4 selects that slot and does nothing to the choice if it is
// already current, while Picture6 toggles. Red is 1 in slot 0 and 4 in slot 1, so Text1 shows that
// the colour was loaded too.
TEST_P(SwatchClickTest, MakesTheClickedSwatchCurrent)
{
    const ClickRow &row = GetParam();
    Editor editor;
    setUpLikeMainWindow(editor, { 1, 2, 3 }, { 4, 5, 6 }, static_cast<std::uint8_t>(row.startSlot));
    (editor.*row.click)();
    EXPECT_EQ(editor.CurrentSlot(), row.endSlot);
    EXPECT_EQ(editor.Text1.Text(), row.endSlot == 0 ? "1" : "4");
}

INSTANTIATE_TEST_SUITE_P(
        Clicks, SwatchClickTest,
        ::testing::Values(ClickRow { "backgroundFromForeground", 1, &Editor::Picture1_Click, 0 },
                          ClickRow { "backgroundAlreadyCurrent", 0, &Editor::Picture1_Click, 0 },
                          ClickRow { "foregroundFromBackground", 0, &Editor::Picture4_Click, 1 },
                          ClickRow { "foregroundAlreadyCurrent", 1, &Editor::Picture4_Click, 1 },
                          ClickRow { "indicatorFromBackground", 0, &Editor::Picture6_Click, 1 },
                          ClickRow { "indicatorFromForeground", 1, &Editor::Picture6_Click, 0 }),
        [](const auto &info) { return std::string(info.param.name); });

struct KeyRow
{
    const char *name;
    int keyCode;
    // A bit mask: 1 is Shift, 2 is Ctrl and 4 is Alt, so Ctrl+Shift is 3 and Ctrl+Alt is 6.
    int shift;
    bool switches;
};

class KeyDownTest : public ::testing::TestWithParam<KeyRow>
{
};

// The mask has to equal 2 exactly, so Ctrl with a second modifier does nothing. Code 88 is the X
// key; 120, the character code of a small x, is refused. The returned bool tells the caller that
// the key was used.
TEST_P(KeyDownTest, OnlyCtrlXSwitchesAndIsConsumed)
{
    const KeyRow &row = GetParam();
    Editor editor;
    setUpLikeMainWindow(editor, { 1, 2, 3 }, { 4, 5, 6 });
    EXPECT_EQ(editor.Form_KeyDown(row.keyCode, row.shift), row.switches);
    EXPECT_EQ(editor.CurrentSlot(), row.switches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
        Keys, KeyDownTest,
        ::testing::Values(KeyRow { "ctrlX", 88, 2, true }, KeyRow { "ctrlShiftX", 88, 3, false },
                          KeyRow { "ctrlAltX", 88, 6, false }, KeyRow { "xAlone", 88, 0, false },
                          KeyRow { "shiftX", 88, 1, false }, KeyRow { "altX", 88, 4, false },
                          KeyRow { "ctrlC", 67, 2, false },
                          KeyRow { "ctrlLowerXCode", 120, 2, false }),
        [](const auto &info) { return std::string(info.param.name); });

// ---- other slot numbers and the first fill ------------------------------------------------

TEST(EditorFirstFill, RestoresTheStoredSlotAndItsColour)
{
    for (const std::uint8_t current : { std::uint8_t { 0 }, std::uint8_t { 1 } }) {
        Editor editor;
        setUpLikeMainWindow(editor, { 11, 22, 33 }, { 44, 55, 66 }, current);
        EXPECT_EQ(editor.CurrentSlot(), current);
        EXPECT_EQ(slotColor(editor, 0), (Rgb { 11, 22, 33 }));
        EXPECT_EQ(slotColor(editor, 1), (Rgb { 44, 55, 66 }));
        EXPECT_EQ(editor.Picture1.BackColor(), packedColor(11, 22, 33));
        EXPECT_EQ(editor.Picture4.BackColor(), packedColor(44, 55, 66));
        const Rgb shown = current == 0 ? Rgb { 11, 22, 33 } : Rgb { 44, 55, 66 };
        for (int channel = 0; channel < Editor::ChannelCount; ++channel)
            EXPECT_TRUE(channelShows(editor, channel, shown[channel]));
    }
}

TEST(EditorFirstFill, BlackSlotsAreStillPainted)
{
    // Filling a slot with the values its fields already hold raises no change at all, so the
    // swatch has to be painted by the switch itself.
    for (const std::uint8_t current :
         { std::uint8_t { 0 }, std::uint8_t { 1 }, std::uint8_t { 2 } }) {
        Editor editor;
        setUpLikeMainWindow(editor, { 0, 0, 0 }, { 0, 0, 0 }, current);
        EXPECT_EQ(editor.Picture1.BackColor(), kPackedBlack) << int { current };
        EXPECT_EQ(editor.Picture4.BackColor(), kPackedBlack) << int { current };
        EXPECT_EQ(editor.Picture7.BackColor(), kPackedBlack) << int { current };
    }
}

TEST(EditorFirstFill, ASlotNumberAboveOneMakesTheForegroundCurrentAndKeepsBothColours)
{
    for (const int stored : { 2, 7, 255 }) {
        Editor editor;
        setUpLikeMainWindow(editor, { 11, 22, 33 }, { 44, 55, 66 },
                            static_cast<std::uint8_t>(stored));
        // The first fill turns a stored number above 1 into slot 1, whereas loadCurrentSlot(7)
        // called directly keeps the 7, as the last test shows.
        EXPECT_EQ(editor.CurrentSlot(), 1) << stored;
        EXPECT_EQ(slotColor(editor, 0), (Rgb { 11, 22, 33 })) << stored;
        EXPECT_EQ(slotColor(editor, 1), (Rgb { 44, 55, 66 })) << stored;
        EXPECT_EQ(editor.Picture1.BackColor(), packedColor(11, 22, 33)) << stored;
        EXPECT_EQ(editor.Picture4.BackColor(), packedColor(44, 55, 66)) << stored;
        EXPECT_EQ(editor.Picture7.BackColor(), packedColor(44, 55, 66)) << stored;
        for (int channel = 0; channel < Editor::ChannelCount; ++channel)
            EXPECT_TRUE(channelShows(editor, channel, std::array { 44, 55, 66 }[channel]))
                    << stored;
    }
}

// Runs without setUpLikeMainWindow, so the fields still hold their initial texts and the slider
// ranges are set by hand. "Text2" reads as 0 when the colour is put together, but stays in the
// field because nothing has changed that channel.
TEST(EditorFirstFill, TheDesignTextsReadAsZero)
{
    Editor editor;
    for (int channel = 0; channel < Editor::ChannelCount; ++channel) {
        editor.slider(channel).setMin(0);
        editor.slider(channel).setMax(255);
    }
    editor.Text1.setText("5");
    EXPECT_EQ(editor.Text2.Text(), "Text2");
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 5, 0, 0 }));
    EXPECT_EQ(editor.Picture1.BackColor(), packedColor(5, 0, 0));
}

// With 7 current there is no slot to paint or store into, so the edit of red reaches neither
// Picture7 nor a stored colour, and clicks on the two swatches don't switch either. Picture6 is
// the way out: it goes to slot 0, whose red of 1 replaces the 100.
TEST(EditorSlotNumber, AnythingButZeroOrOneAppliesNothing)
{
    Editor editor;
    setUpLikeMainWindow(editor, { 1, 2, 3 }, { 4, 5, 6 });
    editor.loadCurrentSlot(7);
    // Read after the slot number is set, so the comparison covers just the edit and the clicks
    // that follow.
    const std::uint32_t before = editor.Picture7.BackColor();
    editor.Text1.setText("100");
    editor.Picture1_Click();
    editor.Picture4_Click();
    EXPECT_EQ(editor.CurrentSlot(), 7);
    EXPECT_EQ(editor.Picture7.BackColor(), before);
    EXPECT_EQ(slotColor(editor, 0), (Rgb { 1, 2, 3 }));
    EXPECT_EQ(slotColor(editor, 1), (Rgb { 4, 5, 6 }));
    editor.Picture6_Click();
    EXPECT_EQ(editor.CurrentSlot(), 0);
    EXPECT_TRUE(channelShows(editor, 0, 1));
}

} // namespace
} // namespace tintwell::core
