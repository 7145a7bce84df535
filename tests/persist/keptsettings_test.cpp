// The bytes a load keeps for the save at the close: taken only while the file is the version the
// load read, and otherwise read again, so that what another program wrote meanwhile stays. The
// files here are made to look as a file saved at an earlier close does: last changed before the
// clock's current tick, which is what lets a load keep them.

#include "persist/filebytes.h"
#include "persist/profile.h"
#include "persist/settingsfile.h"
#include "persist/settingssession.h"
#include "tests/persist/fixtures.h"
#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace tintwell::persist {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

std::int64_t nanoseconds(const timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

/// Waits until the clock that files take their times from has passed the file's last change.
void waitPastLastChange(const std::string &path)
{
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    const std::int64_t changed = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    timespec now {};
    while (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && nanoseconds(now) <= changed) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the clock stands still";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// Whether files in the folder carry stamps that tell their versions apart, without which
/// nothing is kept and every save reads the file again.
bool keepsStamps(const TempFolder &folder)
{
    const std::string probe = folder.file("probe");
    writeBytes(probe, "probe");
    waitPastLastChange(probe);
    std::string bytes;
    std::optional<FileStamp> stamp;
    readFileBytes(probe, bytes, nullptr, &stamp);
    std::filesystem::remove(probe);
    return stamp.has_value();
}

constexpr const char *kNoStamps = "the file system of the test folder keeps no times that tell a "
                                  "file's versions apart";

/// A file as an earlier close left it, loaded and kept.
SettingsSession writeAndLoad(const std::string &ini, const std::string &bytes)
{
    writeBytes(ini, bytes);
    waitPastLastChange(ini);
    clip::ClipSettings clip;
    return loadSettings(ini, {}, clip);
}

SaveInput someWindow()
{
    SaveInput input;
    input.Left = 300.0F;
    input.Top = 150.0F;
    input.TopMost = 1;
    input.SlotColors = { Rgb { 1, 2, 3 }, Rgb { 250, 128, 0 } };
    input.UserColors.fill({ 255, 255, 255 });
    input.UserColors[35] = { 0, 255, 0 };
    return input;
}

const clip::ClipSettings kClip { "dec", {} };

/// The text the save must give on the file's bytes: its 44 writes made one at a time.
std::string writtenInto(std::string text)
{
    for (const SettingWrite &write : settingsWrites(someWindow(), kClip))
        writeProfileText(text, write.section, write.key, write.value);
    return text;
}

TEST(KeptSettingsTest, TheSaveTakesWhatTheLoadKeptOnceWhileTheFileIsUnchanged)
{
    TempFolder folder;
    if (!keepsStamps(folder))
        GTEST_SKIP() << kNoStamps;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, "[Properties]\r\nLeft=1\r\n");
    waitPastLastChange(ini);
    auto loaded = std::make_unique<SettingsFile>(ini);
    const SettingsFile *read = loaded.get();
    KeptSettingsFile kept;
    kept.keep(std::move(loaded));

    const std::unique_ptr<SettingsFile> first = kept.forSave(ini);
    EXPECT_EQ(first.get(), read);
    const std::unique_ptr<SettingsFile> second = kept.forSave(ini);
    EXPECT_NE(second.get(), read) << "a file is handed over once";
    EXPECT_EQ(second->ReadSetting("Properties", "Left", ""), "1");
}

TEST(KeptSettingsTest, AFileIsKeptForItsOwnPathAndOnlyWithoutWrites)
{
    TempFolder folder;
    if (!keepsStamps(folder))
        GTEST_SKIP() << kNoStamps;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, "[Properties]\r\nLeft=1\r\n");
    waitPastLastChange(ini);

    auto loaded = std::make_unique<SettingsFile>(ini);
    const SettingsFile *read = loaded.get();
    KeptSettingsFile kept;
    kept.keep(std::move(loaded));
    const std::unique_ptr<SettingsFile> other = kept.forSave(folder.file("other.ini"));
    EXPECT_NE(other.get(), read);
    const std::unique_ptr<SettingsFile> own = kept.forSave(ini);
    EXPECT_EQ(own.get(), read);

    // A file with writes is refused, since a save would take them for its own.
    auto written = std::make_unique<SettingsFile>(ini);
    written->WriteSetting("Properties", "Left", "2");
    kept.keep(std::move(written));
    EXPECT_EQ(kept.forSave(ini)->ReadSetting("Properties", "Left", ""), "1");
}

/// Line ends, a missing last line end, a byte order mark and what a killed rewrite leaves: the
/// kept bytes give the file the same bytes as a fresh read would.
TEST(KeptSettingsTest, ASaveFromTheKeptBytesGivesTheBytesOfItsWritesInARow)
{
    {
        TempFolder folder;
        if (!keepsStamps(folder))
            GTEST_SKIP() << kNoStamps;
    }
    std::vector<std::string> files = settingsFileFixtures();
    files.insert(files.end(),
                 { "[Properties]\nLeft=1\n[UserPalette]\n000=123456",
                   "\xEF\xBB\xBF[Properties]\r\nLeft=1\r\n",
                   "[Properties]\r\nLeft=1\r\n[Other]\r\nx=[y]\r\n" + std::string(10, ' ') });
    for (const std::string &bytes : files) {
        TempFolder folder;
        const std::string ini = folder.file("twl.ini");
        writeBytes(ini, bytes);
        waitPastLastChange(ini);
        auto loaded = std::make_unique<SettingsFile>(ini);
        const SettingsFile *read = loaded.get();
        KeptSettingsFile kept;
        kept.keep(std::move(loaded));

        const std::unique_ptr<SettingsFile> file = kept.forSave(ini);
        ASSERT_EQ(file.get(), read) << bytes;
        for (const SettingWrite &write : settingsWrites(someWindow(), kClip))
            file->WriteSetting(write.section, write.key, write.value);
        ASSERT_EQ(file->save(), std::nullopt);
        std::string expected = bytes;
        // The spaces a killed rewrite left after the last line end are dropped.
        if (const std::size_t last = expected.find_last_of('\n') + 1;
            last < expected.size() && expected.find_first_not_of(' ', last) == std::string::npos)
            expected.erase(last);
        EXPECT_EQ(readBytes(ini), writtenInto(expected)) << "from the file:\n" << bytes;
    }
}

const std::string kLoaded = "[Properties]\r\nLeft=1\r\n[Other]\r\nk=aaaa\r\n";
const std::string kOthers = "[Properties]\r\nLeft=1\r\n[Other]\r\nk=bbbb\r\n"; // the same size

void setContentTime(const std::string &path, const timespec &time)
{
    const timespec times[] = { time, time };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct ChangeCase
{
    const char *name;
    /// What another program does to the file between the load and the save.
    std::function<void(const std::string &ini)> change;
    /// What the file then holds.
    std::optional<std::string> left;
};

class ChangedSinceLoadTest : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(ChangedSinceLoadTest, TheSaveKeepsTheOtherProgramsLines)
{
    const ChangeCase &c = GetParam();
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    SettingsSession session = writeAndLoad(ini, kLoaded);
    c.change(ini);

    ASSERT_EQ(saveSettings(ini, someWindow(), kClip, session), std::nullopt);
    EXPECT_EQ(readBytes(ini), writtenInto(c.left.value_or("")));
}

const ChangeCase kChangeCases[] = {
    { "ReplacedByRename",
      [](const std::string &ini) {
          const std::string other = ini + ".other";
          writeBytes(other, kOthers);
          ASSERT_EQ(std::rename(other.c_str(), ini.c_str()), 0);
      },
      kOthers },
    { "RewrittenInPlaceAtTheSameSizeAndTime",
      [](const std::string &ini) {
          struct stat before
          {
          };
          ASSERT_EQ(::stat(ini.c_str(), &before), 0);
          std::fstream(ini, std::ios::in | std::ios::out | std::ios::binary) << kOthers;
          setContentTime(ini, before.st_mtim);
      },
      kOthers },
    { "CutShorter", [](const std::string &ini) { writeBytes(ini, "[Properties]\r\nLeft=1\r\n"); },
      "[Properties]\r\nLeft=1\r\n" },
    { "Removed", [](const std::string &ini) { std::filesystem::remove(ini); }, std::nullopt },
};

INSTANTIATE_TEST_SUITE_P(Cases, ChangedSinceLoadTest, testing::ValuesIn(kChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KeptSettingsTest, ASaveAfterAFailedSaveWritesIntoTheFileAsItIsThen)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    SettingsSession session = writeAndLoad(ini, kLoaded);
    // Another program leaves a folder where the file was: the save cannot replace it.
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);
    EXPECT_EQ(saveSettings(ini, someWindow(), kClip, session),
              (SaveError { ini, kNotRegularReason }));

    std::filesystem::remove(ini);
    writeBytes(ini, kOthers);
    ASSERT_EQ(saveSettings(ini, someWindow(), kClip, session), std::nullopt);
    EXPECT_EQ(readBytes(ini), writtenInto(kOthers));
}

TEST(FileStampTest, AChangeRightAfterAReadIsNeverTakenForTheVersionRead)
{
    // Most of these reads fall in the tick of the write before them and get no stamp; the
    // property holds for those that do.
    TempFolder folder;
    const std::string path = folder.file("twl.ini");
    for (int round = 0; round < 200; ++round) {
        writeBytes(path, "aaaa");
        std::string bytes;
        std::optional<FileStamp> stamp;
        ASSERT_EQ(readFileBytes(path, bytes, nullptr, &stamp), ReadResult::Read);
        writeBytes(path, "bbbb");
        if (stamp) {
            EXPECT_NE(currentFileStamp(path), stamp) << "round " << round;
        }
    }
}

TEST(FileStampTest, AFileLastChangedBeforeTheReadKeepsItsStampUntilChanged)
{
    TempFolder folder;
    if (!keepsStamps(folder))
        GTEST_SKIP() << kNoStamps;
    const std::string path = folder.file("twl.ini");
    writeBytes(path, "aaaa");
    waitPastLastChange(path);
    std::string bytes;
    std::optional<FileStamp> stamp;
    ASSERT_EQ(readFileBytes(path, bytes, nullptr, &stamp), ReadResult::Read);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(currentFileStamp(path), stamp);
    EXPECT_EQ(stamp->size, 4U);

    ::chmod(path.c_str(), 0600); // a change of status alone
    EXPECT_NE(currentFileStamp(path), stamp);
    EXPECT_EQ(currentFileStamp(folder.file("missing.ini")), std::nullopt);
}

TEST(FileStampTest, TimesOfWholeSecondsGiveNoStamp)
{
    // As a file system that keeps whole seconds shows them: a change within the second would
    // leave them as they are.
    TempFolder folder;
    if (!keepsStamps(folder))
        GTEST_SKIP() << kNoStamps;
    const std::string path = folder.file("twl.ini");
    writeBytes(path, "aaaa");
    setContentTime(path, { 1'700'000'000, 0 });
    waitPastLastChange(path);
    std::string bytes;
    std::optional<FileStamp> stamp;
    ASSERT_EQ(readFileBytes(path, bytes, nullptr, &stamp), ReadResult::Read);
    EXPECT_EQ(stamp, std::nullopt);
}

} // namespace
} // namespace tintwell::persist
