/*
 * Checks the rule that decides whether a screenshot file may be deleted after a pick. The tests
 * describe the file by a filled-in ShotFileFacts and touch nothing on disk. The main table starts
 * from facts that meet every condition and alters them row by row, so a row that turns the answer
 * to false shows which condition did it. Separate tests cover the characters a path may hold and
 * the case where no folder is known.
 */
#include "desktop/rules/shotfileremoval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tintwell::desktop {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// Nanoseconds, like the file times it is compared with. About 1.7e18, which fits in 64 signed
// bits; the product is computed in 64 bits because kSecond has that type.
constexpr std::int64_t kRequestSent = 1'700'000'000 * kSecond;

// What a removable file is measured against: its owner, the moment of the request, the pictures
// folder and the document portal's folder.
const ShotFileExpectation expected { 1000, kRequestSent, "/home/ann/Pictures",
                                     "/run/user/1000/doc" };

/// The portal's fresh shot in the pictures folder: every condition holds.
ShotFileFacts freshShot()
{
    ShotFileFacts file;
    file.path = "/home/ann/Pictures/Screenshot from 2024-05-01 10-00-00.png";
    file.decoded = true;
    file.regularFile = true;
    file.links = 1;
    file.owner = 1000;
    // All three times lie within half a second after the request, with the birth no later than the
    // changes.
    file.modified = kRequestSent + kSecond / 2;
    file.changed = kRequestSent + kSecond / 2;
    file.born = kRequestSent + kSecond / 4;
    return file;
}

// One row of the table: an edit to the fresh shot's facts and whether the file may still be
// removed.
struct RemovalCase
{
    std::string name;
    // Edits the facts in place. An empty body leaves the fresh shot as it is.
    std::function<void(ShotFileFacts &)> change;
    bool removed;
};

class ShotFileRemovalTest : public testing::TestWithParam<RemovalCase>
{
};

TEST_P(ShotFileRemovalTest, RemovesOnlyTheShotThisPickAskedFor)
{
    // Built anew for every row, so one row's edit cannot leak into another.
    ShotFileFacts file = freshShot();
    GetParam().change(file);
    EXPECT_EQ(mayRemoveShotFile(file, expected), GetParam().removed) << file.path;
}

// The time limit is inclusive: a stamp equal to the request passes and one nanosecond less fails.
// Modified, changed and born are each tried alone, and an early one is enough to keep the file; a
// missing birth time does not count against it. For the folders the depth matters: a shot lies
// directly in the pictures folder, but one folder down in the document portal.
INSTANTIATE_TEST_SUITE_P(
        EachConditionAlone, ShotFileRemovalTest,
        testing::Values(
                RemovalCase { "FreshShotInThePicturesFolder", [](ShotFileFacts &) {}, true },
                RemovalCase { "InAFolderOfItsOwnInTheDocumentPortal",
                              [](ShotFileFacts &f) {
                                  // The portal's folder, then one folder for the document, then
                                  // the file; without the middle folder the path is refused, as a
                                  // later row shows.
                                  f.path = "/run/user/1000/doc/1a2b3c/Screenshot.png";
                              },
                              true },
                RemovalCase { "StampedInTheTickTheRequestWasSent",
                              [](ShotFileFacts &f) {
                                  // All three times move together, so the row tests the limit
                                  // itself and not a file with mixed stamps.
                                  f.modified = f.changed = kRequestSent;
                                  f.born = kRequestSent;
                              },
                              true },
                RemovalCase { "StampedANanosecondBeforeTheRequest",
                              [](ShotFileFacts &f) {
                                  f.modified = f.changed = kRequestSent - 1;
                                  f.born = kRequestSent - 1;
                              },
                              false },
                // A fresh shot on a file system that keeps whole seconds or two may be stamped
                // before the request: it is kept, not guessed at.
                RemovalCase { "StampedByACoarseClockBeforeTheRequest",
                              [](ShotFileFacts &f) {
                                  f.modified = f.changed = kRequestSent - kSecond;
                                  f.born = f.modified;
                              },
                              false },
                RemovalCase { "TheUsersOwnShotWrittenOneAndAHalfSecondsBefore",
                              [](ShotFileFacts &f) {
                                  f.path = "/home/ann/Pictures/Screenshot from earlier.png";
                                  // One and a half seconds early. The name begins as a shot's does
                                  // and the folder is right, so the times alone rule it out.
                                  f.modified = f.changed = kRequestSent - kSecond * 3 / 2;
                                  f.born = f.modified;
                              },
                              false },
                RemovalCase { "WithoutABirthTime", [](ShotFileFacts &f) { f.born.reset(); }, true },
                RemovalCase { "NotDecodedAsAPicture", [](ShotFileFacts &f) { f.decoded = false; },
                              false },
                RemovalCase { "NotARegularFile", [](ShotFileFacts &f) { f.regularFile = false; },
                              false },
                RemovalCase { "WithASecondLink", [](ShotFileFacts &f) { f.links = 2; }, false },
                RemovalCase { "OfAnotherUser", [](ShotFileFacts &f) { f.owner = 0; }, false },
                RemovalCase { "ModifiedBeforeTheRequest",
                              [](ShotFileFacts &f) { f.modified = kRequestSent - 3 * kSecond; },
                              false },
                RemovalCase { "ChangedBeforeTheRequest",
                              [](ShotFileFacts &f) { f.changed = kRequestSent - 3 * kSecond; },
                              false },
                RemovalCase { "BornBeforeTheRequest",
                              [](ShotFileFacts &f) { f.born = kRequestSent - 3600 * kSecond; },
                              false },
                RemovalCase {
                        "InASubfolderOfThePicturesFolder",
                        [](ShotFileFacts &f) { f.path = "/home/ann/Pictures/trip/Screenshot.png"; },
                        false },
                RemovalCase {
                        "DirectlyInTheDocumentPortal",
                        [](ShotFileFacts &f) { f.path = "/run/user/1000/doc/Screenshot.png"; },
                        false },
                RemovalCase { "InAnotherFolder",
                              [](ShotFileFacts &f) { f.path = "/tmp/Screenshot.png"; }, false },
                RemovalCase {
                        "ThroughAFolderThatClimbsOut",
                        [](ShotFileFacts &f) { f.path = "/home/ann/Pictures/../Screenshot.png"; },
                        false },
                RemovalCase { "RelativePath", [](ShotFileFacts &f) { f.path = "Screenshot.png"; },
                              false },
                RemovalCase { "NamedAsADocument",
                              [](ShotFileFacts &f) { f.path = "/home/ann/Pictures/report.png"; },
                              false },
                RemovalCase {
                        "NotAPngName",
                        [](ShotFileFacts &f) { f.path = "/home/ann/Pictures/Screenshot.png.txt"; },
                        false },
                // open() and unlink() would stop at the NUL and remove ".../Screenshot".
                RemovalCase { "ANulBeforeTheExtension",
                              [](ShotFileFacts &f) {
                                  // The length is needed because a string built from the literal
                                  // alone would end at the NUL: 19 characters of folder, 10 of
                                  // name, the NUL and 4 of extension make 34.
                                  f.path = std::string("/home/ann/Pictures/Screenshot\0.png", 34);
                              },
                              false },
                RemovalCase { "AStartupFileOfTheHomeFolder",
                              [](ShotFileFacts &f) { f.path = "/home/ann/Pictures/.bashrc"; },
                              false }),
        [](const testing::TestParamInfo<RemovalCase> &info) { return info.param.name; });

// Tests the path check directly. C1 controls are two bytes in UTF-8, 0xC2 followed by 0x80 to
// 0x9F, so the check has to look at the pair: an en dash also holds the byte 0x80 and must pass.
TEST(ShotFileRemoval, APathWithAControlCharacterIsNotPlain)
{
    const struct
    {
        const char *why;
        // A std::string and not a C string, so that the name with a NUL keeps its full length of
        // 15. The last row ends in 0xC2, where there is no second byte to look at.
        std::string name;
        bool plain;
    } cases[] = {
        { "a NUL", std::string("Screenshot\0.png", 15), false },
        { "a line end", "Screenshot\n.png", false },
        { "a tab", "Screenshot\t.png", false },
        { "an escape", "Screenshot\x1b[2J.png", false },
        { "a DEL", "Screenshot\x7f.png", false },
        { "a C1 next line (U+0085)", "Screenshot\xc2\x85.png", false },
        { "the last C1 control (U+009F)", "Screenshot\xc2\x9f.png", false },
        { "a no-break space (U+00A0), the first after C1", "Screenshot\xc2\xa0.png", true },
        { "an en dash (U+2013), whose bytes hold 0x80", "Screenshot \xe2\x80\x93 1.png", true },
        { "spaces and letters", "Screenshot from 2024-05-01 10-00-00.png", true },
        { "a lone 0xC2 at the end", "Screenshot\xc2", true },
    };
    // The rows share one test and are checked with EXPECT, so a failing one does not hide the
    // rest; the label tells which it was.
    for (const auto &c : cases)
        EXPECT_EQ(plainShotPath("/home/ann/Pictures/" + c.name), c.plain) << c.why;
}

TEST(ShotFileRemoval, NoFolderOfTheUsersMeansNothingIsRemoved)
{
    // Everything else about the shot is in order, so the refusal comes from the folders alone.
    EXPECT_FALSE(mayRemoveShotFile(freshShot(), { 1000, kRequestSent, {}, {} }));
    ShotFileFacts atRoot = freshShot();
    // Cutting this path at its last slash leaves nothing in front, which a bare comparison could
    // take for a match with a folder that was not given.
    atRoot.path = "/Screenshot.png";
    EXPECT_FALSE(mayRemoveShotFile(atRoot, { 1000, kRequestSent, {}, {} }));
}

} // namespace
} // namespace tintwell::desktop
