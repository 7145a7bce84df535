/*
 * Checks the rule that decides whether a screenshot file may be deleted after a pick. It starts
 * from a set of file facts that meets every condition, lets each table row alter it, and compares
 * the verdict of mayRemoveShotFile with the row's. No file is touched: the facts are plain values,
 * so paths and times can be made up freely. A last test covers an expectation that names no
 * folders.
 */
#include "core/shotfileremoval.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tintwell::core {
namespace {

// Times are counted in nanoseconds, so this is one second.
constexpr std::int64_t kSecond = 1'000'000'000;
// 1.7e18, which fits in 64 signed bits (about 9.2e18) with room for the offsets the rows add or
// subtract.
constexpr std::int64_t kRequestSent = 1'700'000'000 * kSecond;

// The owner, the time of the request, and the two folders a shot may lie in, which follow
// different depth rules.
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
    // Set after the request, as are the other two times, so a row that moves one of them back
    // tests that one alone.
    file.modified = kRequestSent + kSecond / 2;
    file.changed = kRequestSent + kSecond / 2;
    file.born = kRequestSent + kSecond / 4;
    return file;
}

struct RemovalCase
{
    std::string name;
    // Edits a fresh copy of the facts; rows that expect a refusal change a single field, so the
    // refusal can come only from that field.
    std::function<void(ShotFileFacts &)> change;
    bool removed;
};

class ShotFileRemovalTest : public testing::TestWithParam<RemovalCase>
{
};

TEST_P(ShotFileRemovalTest, RemovesOnlyTheShotThisPickAskedFor)
{
    ShotFileFacts file = freshShot();
    GetParam().change(file);
    // The path is printed on failure because many rows differ in nothing else.
    EXPECT_EQ(mayRemoveShotFile(file, expected), GetParam().removed) << file.path;
}

// The two folders work in opposite ways: a shot must lie directly in the pictures folder but one
// folder down in the document portal. The path with ".." begins with the pictures folder yet leads
// out of it, so comparing beginnings is not enough.
INSTANTIATE_TEST_SUITE_P(
        EachConditionAlone, ShotFileRemovalTest,
        testing::Values(
                RemovalCase { "FreshShotInThePicturesFolder", [](ShotFileFacts &) {}, true },
                RemovalCase { "InAFolderOfItsOwnInTheDocumentPortal",
                              [](ShotFileFacts &f) {
                                  f.path = "/run/user/1000/doc/1a2b3c/Screenshot.png";
                              },
                              true },
                RemovalCase { "StampedByACoarseClockJustBeforeTheRequest",
                              [](ShotFileFacts &f) {
                                  // One second early is still accepted and three seconds, in the
                                  // rows further down, are refused; the limit lies somewhere
                                  // between.
                                  f.modified = f.changed = kRequestSent - kSecond;
                                  f.born = kRequestSent - kSecond;
                              },
                              true },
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
                RemovalCase { "AStartupFileOfTheHomeFolder",
                              [](ShotFileFacts &f) { f.path = "/home/ann/Pictures/.bashrc"; },
                              false }),
        [](const testing::TestParamInfo<RemovalCase> &info) { return info.param.name; });

// Otherwise the facts are those of a fresh shot, so only the absent folders can cause the refusal.
TEST(ShotFileRemoval, NoFolderOfTheUsersMeansNothingIsRemoved)
{
    EXPECT_FALSE(mayRemoveShotFile(freshShot(), { 1000, kRequestSent, {}, {} }));
    ShotFileFacts atRoot = freshShot();
    // The part before the last slash is empty here, so a plain comparison with an absent folder
    // would match and allow the removal.
    atRoot.path = "/Screenshot.png";
    EXPECT_FALSE(mayRemoveShotFile(atRoot, { 1000, kRequestSent, {}, {} }));
}

} // namespace
} // namespace tintwell::core
