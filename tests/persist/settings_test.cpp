/*
 * Drives the loading and saving of twl.ini through real files in a temporary folder. A load test
 * writes the bytes by hand and checks the LoadedSettings and ClipSettings that loadSettings gives.
 * A save test fills a SaveInput, calls saveSettings and compares the bytes or reads the keys back.
 * Without a session a save writes its full set of keys; with the session of an earlier load it
 * writes what changed since then or what the file now lacks, and SharedFileTest builds on that
 * with two sessions over one file. The case tables further down serve twice: for their own tests
 * and as starting files for the byte comparison in everyFixture.
 */
#include "persist/settings.h"

#include "persist/profile.h"
#include "persist/settingsfile.h"
#include "persist/settingssession.h"
#include "tests/persist/fixtures.h"
#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tintwell::persist {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// The default of the two colour slots, written as 808080, differs from the default of the user
// cells, FFFFFF, so a test can tell which fallback was taken.
constexpr Rgb kGrey { 128, 128, 128 };
constexpr Rgb kWhite { 255, 255, 255 };

// Builds the whole [UserPalette] section as a save writes it, with one value in every cell. Keys
// are padded to three digits: cell 7 gets 3 - 1 = 2 zeros and becomes 007. The padding needs
// numbers of at most three digits, since the unsigned subtraction would wrap on a longer one.
std::string userPaletteLines(const std::string &value)
{
    std::string lines = "[UserPalette]\r\n";
    for (int cell = 0; cell < kUserColorCount; ++cell) {
        const std::string number = std::to_string(cell);
        lines += std::string(3 - number.size(), '0') + number + "=" + value + "\r\n";
    }
    return lines;
}

// A save without a session rewrites these values in upper case and drops the words after the
// colour; a save with the session that loaded them keeps them as they stand. One test below relies
// on each.
const std::string kLowerCaseAndCommentsFile = "[Properties]\r\nBackPal=a0b1c2 my sky\r\n"
                                              "ForePal=0a0b0c\r\n[UserPalette]\r\n000=ff00ee\r\n";
// Key 036 lies one past the last user cell, 035, so it looks like one of the program's keys
// without being one.
const std::string kKeysNotOursFile =
        "[Properties]\r\nMine=1\r\n[UserPalette]\r\n036=123456\r\n[Other]\r\nx=y\r\n";
// Mixes what a hand edit may bring: section and key names in other case, blanks around the equals
// sign, quoted values, an empty line and a comment after a colour.
const std::string kHandWrittenWindowsFile = "; Tintwell settings, edited by hand\r\n"
                                            "[PROPERTIES]\r\n"
                                            "left = 100\r\n"
                                            "TOP=\"50\"\r\n"
                                            "cscale = \"dec\"\r\n"
                                            "TopMost=0\r\n"
                                            "backpal=ff8000\r\n"
                                            "\r\n"
                                            "[userpalette]\r\n"
                                            "035 = 00ff00   ; green\r\n";

/// What a first run shows: the window centred (here at some place), everything else default.
SaveInput defaultWindow()
{
    SaveInput input;
    // At the default 15 twips per pixel these are whole pixels: 600 / 15 = 40 and 450 / 15 = 30,
    // the Left and Top that the save tests look for.
    input.Left = 600.0F;
    input.Top = 450.0F;
    input.TopMost = 1;
    input.SlotColors = { kGrey, kGrey };
    input.CurrentSlot = 0;
    input.UserColors.fill(kWhite);
    return input;
}

// Only the scale is set; the other clip settings keep their defaults.
clip::ClipSettings clipWithScale(std::string scale)
{
    clip::ClipSettings clip;
    clip.ClipScale = std::move(scale);
    return clip;
}

/// Loads a file holding just the given Properties lines.
LoadedSettings loadProperties(const std::string &lines, const ScreenMetrics &screen = {},
                              clip::ClipSettings *clipOut = nullptr)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, "[Properties]\r\n" + lines);
    clip::ClipSettings clip;
    LoadedSettings loaded = loadSettings(ini, screen, clip).loaded;
    // The clip settings come back through a parameter of loadSettings, so they are handed on only
    // to a caller that asked for them.
    if (clipOut != nullptr)
        *clipOut = clip;
    return loaded;
}

// The two factors differ so that a mix-up of the axes would show. A missing position counts as -1
// pixel, which gives -1 * 15 = -15 and -1 * 12 = -12.
TEST(LoadSettingsTest, MissingFileYieldsEveryDefault)
{
    TempFolder folder;
    clip::ClipSettings clip;
    const LoadedSettings loaded =
            loadSettings(folder.file("twl.ini"), { 15.0F, 12.0F }, clip).loaded;
    EXPECT_EQ(loaded.SavedLeft, -15.0F);
    EXPECT_EQ(loaded.SavedTop, -12.0F);
    EXPECT_EQ(clip.ClipScale, "hex");
    EXPECT_EQ(loaded.TopMostSetting, 1);
    EXPECT_EQ(loaded.BackPalColor, kGrey);
    EXPECT_EQ(loaded.ForePalColor, kGrey);
    EXPECT_EQ(loaded.CurrentSlot, 0);
    EXPECT_EQ(loaded.Loupe, 1);
    EXPECT_EQ(loaded.LoupeZoom, 8);
    EXPECT_EQ(loaded.HexCase, core::HexCase::Upper);
    for (const Rgb &cell : loaded.UserColors)
        EXPECT_EQ(cell, kWhite);
    EXPECT_FALSE(std::filesystem::exists(folder.file("twl.ini"))) << "a load creates nothing";
}

// One stored Left line, the horizontal factor it is loaded with, and the position in twips that
// must come out.
struct EdgeCase
{
    const char *name;
    std::string lines;
    float twipsPerPixel;
    float expectedLeft;
};

class LoadEdgeTest : public ::testing::TestWithParam<EdgeCase>
{
};

// The vertical factor stays at 15 in all cases; TopUsesTheVerticalFactor covers that axis.
TEST_P(LoadEdgeTest, MultipliesStoredPixelsByTheFactor)
{
    const EdgeCase &c = GetParam();
    const LoadedSettings loaded = loadProperties(c.lines, { c.twipsPerPixel, 15.0F });
    EXPECT_EQ(loaded.SavedLeft, c.expectedLeft);
}

// A number is multiplied by the factor: 93 * 7.5 = 697.5. A missing or empty value counts as -1
// and so gives minus the factor, while text that is no finite number gives 0. In the last case
// 3e38 still fits a float, but 15 times that does not, and the result is 0 as well.
const EdgeCase kEdgeCases[] = {
    EdgeCase { "Stored", "Left=40\r\n", 15.0F, 600.0F },
    EdgeCase { "Negative", "Left=-6\r\n", 15.0F, -90.0F },
    EdgeCase { "FractionalFactor", "Left=93\r\n", 7.5F, 697.5F },
    EdgeCase { "Fraction", "Left=2.5\r\n", 12.0F, 30.0F },
    EdgeCase { "MissingCentres", "", 15.0F, -15.0F },
    EdgeCase { "EmptyCentres", "Left=\r\n", 12.0F, -12.0F },
    EdgeCase { "NotANumberGoesToTheEdge", "Left=abc\r\n", 15.0F, 0.0F },
    EdgeCase { "DecimalCommaIsNoNumber", "Left=2,5\r\n", 15.0F, 0.0F },
    EdgeCase { "InfinityIsNoPosition", "Left=inf\r\n", 15.0F, 0.0F },
    EdgeCase { "ProductTooLargeForFloat", "Left=3e38\r\n", 15.0F, 0.0F },
};

// GoogleTest builds the test names from these strings, so each must be unique in its table and
// hold only letters and digits. The same goes for the other tables.
INSTANTIATE_TEST_SUITE_P(Cases, LoadEdgeTest, ::testing::ValuesIn(kEdgeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// 10 * 12 = 120; the horizontal factor would have given 150.
TEST(LoadSettingsTest, TopUsesTheVerticalFactor)
{
    EXPECT_EQ(loadProperties("Top=10\r\n", { 15.0F, 12.0F }).SavedTop, 120.0F);
}

// TopMost and StartPal share one table because both are read as a byte, but their defaults differ:
// 1 and 0.
struct ByteKeyCase
{
    const char *name;
    std::string lines;
    std::uint8_t topMost;
    std::uint8_t startPal;
};

class LoadByteKeysTest : public ::testing::TestWithParam<ByteKeyCase>
{
};

TEST_P(LoadByteKeysTest, TakesWholeNumbersFrom0To255)
{
    const LoadedSettings loaded = loadProperties(GetParam().lines);
    EXPECT_EQ(loaded.TopMostSetting, GetParam().topMost);
    EXPECT_EQ(loaded.CurrentSlot, GetParam().startPal);
}

// Missing and empty values take the default, but a value that was stored and cannot be used
// becomes 0. Only the TopMost column shows the difference, as its default is 1. Halves go to the
// even neighbour: 0.5 becomes 0 and 1.5 becomes 2. A byte above 1 is kept as it is; the load does
// not reduce 7 to 1.
const ByteKeyCase kByteKeyCases[] = {

    ByteKeyCase { "MissingGiveDefaults", "", 1, 0 },
    ByteKeyCase { "EmptyGiveDefaults", "TopMost=\r\nStartPal=\r\n", 1, 0 },
    ByteKeyCase { "Stored", "TopMost=0\r\nStartPal=1\r\n", 0, 1 },
    ByteKeyCase { "SevenIsOnAndTwoIsKept", "TopMost=7\r\nStartPal=2\r\n", 7, 2 },
    ByteKeyCase { "HalvesRoundToEven", "TopMost=0.5\r\nStartPal=1.5\r\n", 0, 2 },
    ByteKeyCase { "OutOfRangeLeavesZero", "TopMost=256\r\nStartPal=-1\r\n", 0, 0 },
    ByteKeyCase { "NotANumberLeavesZero", "TopMost=yes\r\nStartPal=x\r\n", 0, 0 },
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadByteKeysTest, ::testing::ValuesIn(kByteKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One stored text with the colour expected in each of the two places it is put.
struct ColourCase
{
    const char *name;
    std::string stored;
    Rgb slot; ///< BackPal, whose default is grey
    Rgb cell; ///< a user cell, whose default is white
};

class LoadColourTest : public ::testing::TestWithParam<ColourCase>
{
};

// The same text goes into a slot and a user cell, because the two share the parsing but not the
// default. A rejected text must therefore give grey in one and white in the other.
TEST_P(LoadColourTest, ReadsTheTripleOrTheDefault)
{
    const ColourCase &c = GetParam();
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini,
               "[Properties]\r\nBackPal=" + c.stored + "\r\n[UserPalette]\r\n007=" + c.stored
                       + "\r\n");
    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(ini, {}, clip).loaded;
    EXPECT_EQ(loaded.BackPalColor, c.slot);
    EXPECT_EQ(loaded.UserColors[7], c.cell);
}

// The length decides first: anything but six characters, counted up to the first blank, takes the
// default. With six characters each pair is read on its own and a bad pair counts as 0, so 12ZZ56
// gives 0x12, 0, 0x56, and GGHHII gives black, not the default.
const ColourCase kColourCases[] = {

    ColourCase { "UpperCase", "A0B1C2", { 160, 177, 194 }, { 160, 177, 194 } },
    ColourCase { "LowerCase", "a0b1c2", { 160, 177, 194 }, { 160, 177, 194 } },
    ColourCase { "MixedCase", "fF00aB", { 255, 0, 171 }, { 255, 0, 171 } },
    ColourCase { "FourCharactersTakeDefault", "A0B1", kGrey, kWhite },
    ColourCase { "SevenCharactersTakeDefault", "A0B1C2D", kGrey, kWhite },
    ColourCase { "EmptyTakesDefault", "", kGrey, kWhite },
    ColourCase { "BadGreenLeavesGreenZero", "12ZZ56", { 0x12, 0, 0x56 }, { 0x12, 0, 0x56 } },
    ColourCase { "EveryPairBad", "GGHHII", { 0, 0, 0 }, { 0, 0, 0 } },
    ColourCase {
            "CommentAfterASpaceIgnored", "A0B1C2 ; sky", { 160, 177, 194 }, { 160, 177, 194 } },
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadColourTest, ::testing::ValuesIn(kColourCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LoadSettingsTest, ForePalIsReadOnItsOwn)
{
    const LoadedSettings loaded = loadProperties("BackPal=010203\r\nForePal=0a0B0c\r\n");
    EXPECT_EQ(loaded.BackPalColor, (Rgb { 1, 2, 3 }));
    EXPECT_EQ(loaded.ForePalColor, (Rgb { 10, 11, 12 }));
}

// The load does not change the case of the value: DEC stays DEC.
TEST(LoadSettingsTest, ClipScaleIsTakenAsStored)
{
    clip::ClipSettings clip;
    loadProperties("CScale=DEC\r\n", {}, &clip);
    EXPECT_EQ(clip.ClipScale, "DEC");
}

TEST(LoadSettingsTest, LoupeIsShownUnlessStoredAsZero)
{
    // A file from before the loupe has no such key.
    EXPECT_EQ(loadProperties("StartPal=1\r\n").Loupe, 1);
    // As with the other byte keys, an empty value takes the default, 1, while a word such as off
    // is no number and gives 0, which hides the loupe.
    EXPECT_EQ(loadProperties("Loupe=0\r\n").Loupe, 0);
    EXPECT_EQ(loadProperties("Loupe=1\r\n").Loupe, 1);
    EXPECT_EQ(loadProperties("Loupe=\r\n").Loupe, 1);
    EXPECT_EQ(loadProperties("Loupe=off\r\n").Loupe, 0);
}

TEST(LoadSettingsTest, LoupeZoomIsReadAsLoupeIs)
{
    // Read as a whole byte; whether it is a zoom the loupe has is the picker's to judge.
    EXPECT_EQ(loadProperties("Loupe=0\r\n").LoupeZoom, 8) << "a file from before the zoom";
    EXPECT_EQ(loadProperties("LoupeZoom=16\r\n").LoupeZoom, 16);
    EXPECT_EQ(loadProperties("LoupeZoom=\r\n").LoupeZoom, 8);
    // The value ends at the first blank, so words written after the number do no harm.
    EXPECT_EQ(loadProperties("LoupeZoom=24 big\r\n").LoupeZoom, 24);
}

TEST(LoadSettingsTest, HexCaseIsLowerOnlyWhenSaid)
{
    // The value is cut at the first blank and compared as a whole word without regard to case. The
    // entries low and lowercase would pass if only a beginning were compared; anything that is not
    // lower means upper case.
    const std::pair<const char *, bool> cases[] = {
        { "", false },
        { "HexCase=lower\r\n", true },
        { "HexCase=LOWER\r\n", true },
        { "HexCase=upper\r\n", false },
        { "HexCase=low\r\n", false },
        { "HexCase=lowercase\r\n", false },
        { "HexCase=lower x\r\n", true },
    };
    for (const auto &[lines, lower] : cases)
        EXPECT_EQ(loadProperties(lines).HexCase == core::HexCase::Lower, lower) << lines;
}

TEST(SaveSettingsTest, NewerKeysAreWrittenAfterTheOlderKeys)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    // The three values differ from their defaults (1, 8 and upper), so the load at the end cannot
    // pass by falling back to them.
    SaveInput input = defaultWindow();
    input.Loupe = false;
    input.LoupeZoom = 16;
    input.HexCase = core::HexCase::Lower;
    saveSettings(ini, input, clipWithScale("hex"));
    // The searched text runs from StartPal to the next section header, which pins both the order
    // of the three keys and their place at the end of [Properties].
    EXPECT_NE(readBytes(ini).find(
                      "StartPal=0\r\nLoupe=0\r\nLoupeZoom=16\r\nHexCase=lower\r\n[UserPalette]"),
              std::string::npos);
    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(ini, {}, clip).loaded;
    EXPECT_EQ(loaded.LoupeZoom, 16);
    EXPECT_EQ(loaded.HexCase, core::HexCase::Lower);
}

TEST(SaveSettingsTest, FirstSaveWritesEveryKeyInOrder)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    ASSERT_EQ(saveSettings(ini, defaultWindow(), clipWithScale("hex")), std::nullopt);
    // Compares the whole file, so a new key, another order or another line end fails here. A
    // change of the file format has to change this text too.
    EXPECT_EQ(readBytes(ini),
              "[Properties]\r\nLeft=40\r\nTop=30\r\nCScale=hex\r\nTopMost=1\r\nBackPal=808080\r\n"
              "ForePal=808080\r\nStartPal=0\r\nLoupe=1\r\nLoupeZoom=8\r\nHexCase=upper\r\n"
                      + userPaletteLines("FFFFFF"));
    // The lock file stays in the folder after the save, and nothing else is left beside the two.
    EXPECT_EQ(test::listing(folder.path()), ".twl.ini.lock\ntwl.ini\n");
}

// The window's left edge in twips, the factor it is divided by, and the text that Left must then
// hold in the file.
struct SaveEdgeCase
{
    const char *name;
    float left;
    float twipsPerPixel;
    std::string expectedLine;
};

class SaveEdgeTest : public ::testing::TestWithParam<SaveEdgeCase>
{
};

TEST_P(SaveEdgeTest, StoresPixels)
{
    const SaveEdgeCase &c = GetParam();
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    // The old value is there so that a step that fails can be told from one that writes: a Left
    // that was not written still reads old.
    writeBytes(ini, "[Properties]\r\nLeft=old\r\n");
    SaveInput input = defaultWindow();
    input.Left = c.left;
    input.screen.TwipsPerPixelX = c.twipsPerPixel;
    ASSERT_EQ(saveSettings(ini, input, clipWithScale("hex")), std::nullopt);
    EXPECT_EQ(SettingsFile(ini).ReadSetting("Properties", "Left", "missing"), c.expectedLine);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, SaveEdgeTest,
        ::testing::Values(SaveEdgeCase { "Usual", 600.0F, 15.0F, "40" },
                          SaveEdgeCase { "NegativeToTheNearestPixel", -100.0F, 15.0F, "-7" },
                          SaveEdgeCase { "FractionalFactor", 750.0F, 7.5F, "100" },
                          SaveEdgeCase { "TwelveTwips", -1200.0F, 12.0F, "-100" },
                          // A divisor of 0 fails the step; the old value stays.
                          SaveEdgeCase { "ZeroFactorKeepsOldValue", 600.0F, 0.0F, "old" }),
        [](const auto &info) { return std::string(info.param.name); });

// 750 / 7.5 is exactly 100 pixels, and 100 * 7.5 gives 750 again, so the comparison needs no
// tolerance.
TEST(SaveSettingsTest, FractionalFactorRoundTrips)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    SaveInput input = defaultWindow();
    input.Left = 750.0F;
    input.screen = { 7.5F, 7.5F };
    ASSERT_EQ(saveSettings(ini, input, clipWithScale("hex")), std::nullopt);
    clip::ClipSettings clip;
    EXPECT_EQ(loadSettings(ini, input.screen, clip).loaded.SavedLeft, 750.0F);
}

// The load keeps the 7, and the change to 1 comes from the caller, which passes on only whether
// the value is not zero.
TEST(SaveSettingsTest, StoredTopMostSevenComesBackAsOne)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, "[Properties]\r\nTopMost=7\r\n");
    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(ini, {}, clip).loaded;
    ASSERT_NE(loaded.TopMostSetting, 0) << "7 turns Always on Top on";
    SaveInput input = defaultWindow();
    input.TopMost = loaded.TopMostSetting != 0 ? 1 : 0; // what the check box then shows
    ASSERT_EQ(saveSettings(ini, input, clip), std::nullopt);
    EXPECT_EQ(SettingsFile(ini).ReadSetting("Properties", "TopMost", ""), "1");
}

// This save has no session to compare with, so it writes the values anew in its own form: six
// upper-case digits and nothing after them.
TEST(SaveSettingsTest, LowerCaseColoursAndCommentsAreWrittenBackClean)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, kLowerCaseAndCommentsFile);
    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(ini, {}, clip).loaded;
    SaveInput input = defaultWindow();
    input.SlotColors = { loaded.BackPalColor, loaded.ForePalColor };
    input.UserColors = loaded.UserColors;
    ASSERT_EQ(saveSettings(ini, input, clip), std::nullopt);
    const std::string saved = readBytes(ini);
    EXPECT_NE(saved.find("\r\nBackPal=A0B1C2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nForePal=0A0B0C\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n000=FF00EE\r\n"), std::string::npos) << saved;
}

// New keys go behind those a section already holds, so Mine stays in front of Left and 036 in
// front of 000. The section that follows keeps its place after the last cell, 035.
TEST(SaveSettingsTest, KeysTheProgramDoesNotWriteAreLeftAlone)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, kKeysNotOursFile);
    ASSERT_EQ(saveSettings(ini, defaultWindow(), clipWithScale("dec")), std::nullopt);
    const std::string saved = readBytes(ini);
    EXPECT_TRUE(saved.starts_with("[Properties]\r\nMine=1\r\nLeft=40\r\n")) << saved;
    EXPECT_NE(saved.find("[UserPalette]\r\n036=123456\r\n000=FFFFFF\r\n"), std::string::npos)
            << saved;
    EXPECT_TRUE(saved.ends_with("035=FFFFFF\r\n[Other]\r\nx=y\r\n")) << saved;
}

TEST(SaveSettingsTest, SavedFileLoadsBackToTheSameValuesAndSavesIdentically)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    SaveInput input;
    // Both positions are whole pixels at 15 twips, -90 / 15 = -6 and 2400 / 15 = 160. A position
    // between two pixels would be rounded and not come back equal.
    input.Left = -90.0F;
    input.Top = 2400.0F;
    input.TopMost = 0;
    input.SlotColors = { Rgb { 1, 2, 3 }, Rgb { 250, 128, 0 } };
    input.CurrentSlot = 1;
    // Each cell gets its own colour, so two swapped cells would show. The values stay in the range
    // of a byte: for the last cell 35 * 7 = 245 and 255 - 35 = 220.
    for (int cell = 0; cell < kUserColorCount; ++cell)
        input.UserColors[cell] = { static_cast<std::int16_t>(cell * 7), 0,
                                   static_cast<std::int16_t>(255 - cell) };
    ASSERT_EQ(saveSettings(ini, input, clipWithScale("dec")), std::nullopt);
    const std::string first = readBytes(ini);

    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(ini, input.screen, clip).loaded;
    EXPECT_EQ(loaded.SavedLeft, input.Left);
    EXPECT_EQ(loaded.SavedTop, input.Top);
    EXPECT_EQ(clip.ClipScale, "dec");
    EXPECT_EQ(loaded.TopMostSetting, 0);
    EXPECT_EQ(loaded.BackPalColor, input.SlotColors[0]);
    EXPECT_EQ(loaded.ForePalColor, input.SlotColors[1]);
    EXPECT_EQ(loaded.CurrentSlot, 1);
    EXPECT_EQ(loaded.UserColors, input.UserColors);

    // The second save is fed with what the load gave, so equal bytes show that a load and a save
    // together change nothing.
    SaveInput again = input;
    again.Left = loaded.SavedLeft;
    again.Top = loaded.SavedTop;
    again.SlotColors = { loaded.BackPalColor, loaded.ForePalColor };
    again.UserColors = loaded.UserColors;
    ASSERT_EQ(saveSettings(ini, again, clip), std::nullopt);
    EXPECT_EQ(readBytes(ini), first);
}

// With the default factor of 15, 100 gives 1500, and the quoted 50 gives 750 once its quotes are
// gone. ForePal and cell 34 are not in the file, so they must keep their defaults next to keys
// that were read.
TEST(LoadSettingsTest, HandWrittenWindowsFile)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, kHandWrittenWindowsFile);
    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(ini, {}, clip).loaded;
    EXPECT_EQ(loaded.SavedLeft, 1500.0F);
    EXPECT_EQ(loaded.SavedTop, 750.0F);
    EXPECT_EQ(clip.ClipScale, "dec");
    EXPECT_EQ(loaded.TopMostSetting, 0);
    EXPECT_EQ(loaded.BackPalColor, (Rgb { 255, 128, 0 }));
    EXPECT_EQ(loaded.ForePalColor, kGrey);
    EXPECT_EQ(loaded.UserColors[35], (Rgb { 0, 255, 0 }));
    EXPECT_EQ(loaded.UserColors[34], kWhite);
}

/// Every settings file the tests here and the profile tests use, and a few that only a hand or
/// another program writes.
std::vector<std::string> everyFixture()
{
    std::vector<std::string> files = settingsFileFixtures();
    for (const EdgeCase &c : kEdgeCases)
        files.push_back("[Properties]\r\n" + c.lines);
    for (const ByteKeyCase &c : kByteKeyCases)
        files.push_back("[Properties]\r\n" + c.lines);
    // Puts the text in the same two places as LoadColourTest does.
    for (const ColourCase &c : kColourCases)
        files.push_back("[Properties]\r\nBackPal=" + c.stored
                        + "\r\n[UserPalette]\r\n007=" + c.stored + "\r\n");
    // The shapes that are hard to edit: an empty file, a byte order mark alone or before a
    // section, no line end after the last line, bare line feeds, sections in the other order or
    // named twice, text before the first section and a very long line.
    files.insert(
            files.end(),
            { kLowerCaseAndCommentsFile, kKeysNotOursFile, kHandWrittenWindowsFile, "",
              "\xEF\xBB\xBF", "\xEF\xBB\xBF[Properties]\r\nLeft=1",
              "[UserPalette]\n035=000000\n[Properties]\nStartPal=1",
              "[Properties]\r\n[Properties]\r\nTop=1\r\n[UserPalette]\r\n[userpalette]\r\n"
              "000=1\r\n",
              "junk before any section\r\n[Properties]\r\nLeft=1\r\n" + std::string(100000, 'j'),
              userPaletteLines("123456") + "[Properties]\r\n; all at the end\r\n" });
    return files;
}

TEST(SaveSettingsTest, OneReplacementHoldsTheBytesOfFortyThreeWritesInARow)
{
    // Differs from the default window in position, factor, colours, slot and one user cell, so
    // each fixture is saved once with default values and once with others.
    SaveInput moved = defaultWindow();
    moved.Left = 750.0F;
    moved.screen = { 7.5F, 7.5F };
    moved.TopMost = 0;
    moved.SlotColors = { Rgb { 1, 2, 3 }, Rgb { 250, 128, 0 } };
    moved.CurrentSlot = 1;
    moved.UserColors[35] = { 0, 255, 0 };
    const clip::ClipSettings clip = clipWithScale("dec");
    for (const std::string &fixture : everyFixture()) {
        for (const SaveInput &input : { defaultWindow(), moved }) {
            TempFolder folder;
            const std::string once = folder.file("once.ini");
            const std::string each = folder.file("each.ini");
            writeBytes(once, fixture);
            writeBytes(each, fixture);
            ASSERT_EQ(saveSettings(once, input, clip), std::nullopt);
            // The reference result: the same list of writes put into a second copy of the fixture
            // one at a time, each through writeProfileString. saveSettings must reach the same
            // bytes with its single replacement, also where the file is malformed.
            for (const SettingWrite &write : settingsWrites(input, clip))
                writeProfileString(each, write.section, write.key, write.value,
                                   Durability::Deferred);
            ASSERT_EQ(readBytes(once), readBytes(each)) << "from the file:\n" << fixture;
        }
    }
}

/// Two copies of the program on one folder: both load the same complete file, then the other
/// copy saves a change of its own before this one closes.
class SharedFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ini = folder.file("twl.ini");
        // Starts from a complete file, so that no key is written later merely because it was
        // missing.
        ASSERT_EQ(saveSettings(ini, defaultWindow(), clipWithScale("hex")), std::nullopt);
        // Both sessions must be loaded before the other copy saves below; what they remember is
        // then the file without that change.
        session = loadSettings(ini, {}, clip);
        othersSession = loadSettings(ini, {}, clip);
        mine = defaultWindow();
        // The position is taken from the load, so mine equals what this copy loaded, and any key a
        // test finds written comes from the test's own change.
        mine.Left = session.loaded.SavedLeft;
        mine.Top = session.loaded.SavedTop;
        SaveInput other = mine;
        other.SlotColors[0] = { 255, 128, 0 };
        other.UserColors[35] = { 1, 2, 3 };
        // Written through SettingsFile and not through saveSettings with othersSession, so that
        // session still stands as loaded when a test uses it.
        SettingsFile otherFile(ini);
        for (const SettingWrite &write : settingsWrites(other, clip))
            otherFile.WriteSetting(write.section, write.key, write.value);
        ASSERT_EQ(otherFile.save(), std::nullopt);
        // Taken after the other copy's save; a test compares with it to show that this copy wrote
        // nothing.
        savedByTheOther = readBytes(ini);
    }

    // Opens the file anew at each call and so sees what is stored now. A missing key and an empty
    // one both give an empty string.
    std::string read(std::string_view section, std::string_view key) const
    {
        return SettingsFile(ini).ReadSetting(section, key, "");
    }

    TempFolder folder;
    std::string ini;
    clip::ClipSettings clip;
    SettingsSession session;
    SettingsSession othersSession; ///< the other copy's, for a later save of its own
    SaveInput mine;
    std::string savedByTheOther;
};

/// Recent colours as [Recent] holds them, in key order.
std::vector<Rgb> recentOf(const std::string &ini)
{
    clip::ClipSettings clip;
    return loadSettings(ini, {}, clip).loaded.RecentColors;
}

constexpr Rgb kOrange { 255, 128, 0 };
constexpr Rgb kBlue { 0, 0, 255 };
constexpr Rgb kTeal { 0, 128, 128 };

// The order of the keys counts, not that of the lines: 000 is orange and comes before 001, blue.
// Passed over are the empty 002, the five characters of 003, 005, which repeats orange, and the
// keys 012 and -1 outside 000 to 011. A bad pair rejects 004 altogether, unlike in BackPal, where
// it counts as 0.
TEST(RecentColorsTest, LoadTakesTheTwelveKeysThatHoldAColourEachOnce)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini,
               "[Recent]\r\n001=0000FF\r\n000=ff8000 mine\r\n002=\r\n003=12345\r\n"
               "004=GG0000\r\n005=FF8000\r\n006=008080\r\n012=FFFFFF\r\n-1=000000\r\n");
    EXPECT_EQ(recentOf(ini), (std::vector<Rgb> { kOrange, kBlue, kTeal }));
    EXPECT_TRUE(recentOf(folder.file("missing.ini")).empty());
}

TEST(RecentColorsTest, MergeKeepsTheFirstOfEachAndTwelveAtMost)
{
    std::vector<Rgb> many;
    // The counter has the type of the colour's parts, since an int would be a narrowing conversion
    // inside the braces.
    for (std::int16_t i = 0; i < 20; ++i)
        many.push_back({ i, i, i });
    // Orange and blue take the first two places and the second orange is dropped, which leaves ten
    // places for the greys 0 to 9; index 11 therefore holds 9. The other ten greys fall off the
    // end.
    const std::vector<Rgb> merged = recentColorsMerged({ kOrange, kBlue, kOrange }, many);
    ASSERT_EQ(merged.size(), 12U);
    EXPECT_EQ(merged[0], kOrange);
    EXPECT_EQ(merged[1], kBlue);
    EXPECT_EQ(merged[11], (Rgb { 9, 9, 9 }));
    // A colour in both lists keeps its place from the first one: teal stays in front and is
    // skipped in the second list.
    EXPECT_EQ(recentColorsMerged({ kTeal }, { kOrange, kTeal, kBlue }),
              (std::vector<Rgb> { kTeal, kOrange, kBlue }));
}

TEST(RecentColorsTest, NoRecentColoursWriteNoSection)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    ASSERT_EQ(saveSettings(ini, defaultWindow(), clipWithScale("hex")), std::nullopt);
    EXPECT_EQ(readBytes(ini).find("[Recent]"), std::string::npos);
}

TEST_F(SharedFileTest, RecentColoursOfBothCopiesAreKept)
{
    // The other copy saved its own recent colour after this one loaded; this run's go in front.
    SaveInput other = mine;
    other.Recent.added = { kTeal, kOrange };
    ASSERT_EQ(saveSettings(ini, other, clip, othersSession), std::nullopt);
    // Orange is in both lists and must appear once, at the place this run gives it. Teal, which
    // only the file holds, follows.
    mine.Recent.added = { kBlue, kOrange };
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_EQ(recentOf(ini), (std::vector<Rgb> { kBlue, kOrange, kTeal }));
    EXPECT_NE(readBytes(ini).find("[Recent]\r\n000=0000FF\r\n001=FF8000\r\n002=008080\r\n"),
              std::string::npos);
}

TEST_F(SharedFileTest, ClearingDropsWhatTheFileHeldBeforeTheClear)
{
    SaveInput other = mine;
    other.Recent.added = { kTeal, kOrange };
    ASSERT_EQ(saveSettings(ini, other, clip, othersSession), std::nullopt);
    // With cleared set, the colours in the file are not merged in, not even those the other copy
    // saved after this one had loaded.
    mine.Recent.cleared = true;
    mine.Recent.added = { kBlue };
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_EQ(recentOf(ini), (std::vector<Rgb> { kBlue }));
    // The keys past the list are emptied, not left with the old colours.
    EXPECT_EQ(read("Recent", "001"), "");
    // The clear still holds for this later save, so with nothing added the remaining key 000 has
    // to be emptied too.
    mine.Recent.added = {};
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_TRUE(recentOf(ini).empty());
}

// This copy's BackPal is still grey while the file now says FF8000. The difference comes from the
// other copy, so this save must not put the grey back.
TEST_F(SharedFileTest, ACopyThatChangedNothingWritesNothing)
{
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_EQ(readBytes(ini), savedByTheOther);
}

TEST_F(SharedFileTest, OnlyTheKeysThisCopyChangedAreWritten)
{
    mine.SlotColors[1] = { 0, 0, 255 };
    mine.Left = 30.0F; // the window moved: 2 pixels at 15 twips each
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_EQ(read("Properties", "ForePal"), "0000FF");
    EXPECT_EQ(read("Properties", "Left"), "2");
    EXPECT_EQ(read("Properties", "BackPal"), "FF8000") << "the other copy's change stays";
    EXPECT_EQ(read("UserPalette", "035"), "010203") << "the other copy's change stays";
}

// Both copies changed BackPal, the other to FF8000 and this one to 00FF00; the later save is not
// held back by the earlier one.
TEST_F(SharedFileTest, OfTwoChangesOfOneKeyTheLastCloseWins)
{
    mine.SlotColors[0] = { 0, 255, 0 };
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_EQ(read("Properties", "BackPal"), "00FF00");
}

TEST_F(SharedFileTest, KeysTheFileHasLostAreWrittenAgain)
{
    // The file is cut down to a single key. BackPal is there and unchanged by this copy, so it
    // stays; the missing keys are filled with this copy's values, which is why cell 35 becomes
    // white and not the other copy's 010203.
    writeBytes(ini, "[Properties]\r\nBackPal=FF8000\r\n");
    ASSERT_EQ(saveSettings(ini, mine, clip, session), std::nullopt);
    EXPECT_EQ(read("Properties", "BackPal"), "FF8000");
    EXPECT_EQ(read("Properties", "ForePal"), "808080");
    EXPECT_EQ(read("UserPalette", "035"), "FFFFFF");
}

TEST(SaveSettingsTest, AsLoadedIsWhatAnUnchangedRunWouldWrite)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, kLowerCaseAndCommentsFile);
    clip::ClipSettings clip;
    SettingsSession session = loadSettings(ini, {}, clip);
    const LoadedSettings &loaded = session.loaded;
    // Only the values the file can hold differently are taken from the load; for keys such as
    // Loupe, which this file lacks, the defaults on both sides agree.
    SaveInput input = defaultWindow();
    input.Left = loaded.SavedLeft;
    input.Top = loaded.SavedTop;
    input.SlotColors = { loaded.BackPalColor, loaded.ForePalColor };
    input.UserColors = loaded.UserColors;
    ASSERT_TRUE(session.settingsAsSaved.has_value());
    // A save with a session can only tell a change by comparing with what it loaded. If the
    // remembered window gave other values than an untouched run, a close without any change would
    // count as one.
    const std::vector<SettingWrite> asLoaded =
            settingsWrites(session.settingsAsSaved->window, clip);
    const std::vector<SettingWrite> unchanged = settingsWrites(input, clip);
    // Has to stop the test on a mismatch, as the loop below uses one index for both lists.
    ASSERT_EQ(asLoaded.size(), unchanged.size());
    for (std::size_t i = 0; i < asLoaded.size(); ++i)
        EXPECT_EQ(asLoaded[i].value, unchanged[i].value) << asLoaded[i].key;
    // The file's own spelling of the values it holds is kept; only what it lacks is added.
    ASSERT_EQ(saveSettings(ini, input, clip, session), std::nullopt);
    // The colours are the same whether written a0b1c2 or A0B1C2, so the keys count as unchanged
    // and keep their case and the words after them, while the missing cell 35 is added in the
    // program's own form.
    const std::string saved = readBytes(ini);
    EXPECT_NE(saved.find("\r\nBackPal=a0b1c2 my sky\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n000=ff00ee\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n035=FFFFFF\r\n"), std::string::npos) << saved;
}

} // namespace
} // namespace tintwell::persist
