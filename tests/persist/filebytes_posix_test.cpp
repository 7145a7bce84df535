// What the file layer must do with what only POSIX file systems have: permission bits, symbolic
// links, FIFOs, and a process killed in the middle of a save.

#include "persist/filebytes.h"

#include "persist/clipformatfile.h"
#include "persist/profiletext.h"
#include "persist/settings.h"
#include "tests/persist/saveerror_print.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tintwell::persist {
namespace {

using test::listing;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

TEST(ReadFileBytesTest, FifoInPlaceOfTheFileDoesNotHang)
{
    TempFolder folder;
    const std::string path = folder.file("twl.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    std::string bytes;
    EXPECT_EQ(readFileBytes(path, bytes), ReadResult::Failed);
    EXPECT_EQ(replaceFileBytes(path, "new"), (SaveError { path, kNotRegularReason }));
}

TEST(ReplaceFileBytesTest, KeepsThePermissionBits)
{
    TempFolder folder;
    const std::string path = folder.file("twl.ini");
    writeBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_EQ(replaceFileBytes(path, "new"), std::nullopt);
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(listing(folder.path()), "twl.ini\n");
}

TEST(ReplaceFileBytesTest, ReplacesTheTargetOfASymbolicLink)
{
    TempFolder folder;
    fs::create_directory(folder.path() / "real");
    const std::string target = folder.file("real/twl.ini");
    writeBytes(target, "old");
    fs::create_symlink("real/twl.ini", folder.path() / "twl.ini");
    ASSERT_EQ(replaceFileBytes(folder.file("twl.ini"), "new", Durability::Deferred), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "twl.ini"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(listing(folder.path() / "real"), "twl.ini\n") << "the temporary file sat beside it";
}

TEST(ReplaceFileBytesTest, DanglingLinkCreatesItsTarget)
{
    TempFolder folder;
    fs::create_symlink(folder.path() / "elsewhere.ini", folder.path() / "twl.ini");
    ASSERT_EQ(replaceFileBytes(folder.file("twl.ini"), "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "twl.ini"));
    EXPECT_EQ(readBytes(folder.file("elsewhere.ini")), "new");
}

/// Runs the function where permission bits bind: in a child that gives up root for "nobody"
/// when this test runs as root, else right here. Returns false when that cannot be arranged.
bool runWithoutPrivileges(const std::function<void()> &function)
{
    if (::geteuid() != 0) {
        function();
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr id_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(77);
        function();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct AccessCase
{
    const char *name;
    bool folderWritable;
    bool filesExist;
    bool filesWritable;
    bool expectWritten;
};

class SaveWithoutWriteAccessTest : public ::testing::TestWithParam<AccessCase>
{
};

// Root reaches the files through the "other" bits once it has become nobody; an ordinary user
// owns them and meets the owner bits.
mode_t folderMode(bool writable)
{
    if (::geteuid() == 0)
        return writable ? 0777 : 0755;
    return writable ? 0755 : 0555;
}

mode_t fileMode(bool writable)
{
    if (::geteuid() == 0)
        return writable ? 0666 : 0644;
    return writable ? 0644 : 0444;
}

TEST_P(SaveWithoutWriteAccessTest, LeavesTheOldFilesByteForByte)
{
    const AccessCase &c = GetParam();
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    const std::string dat = folder.file("twl.dat");
    const std::string oldIni = "[Properties]\r\nLeft=7\r\n; keep this\r\n";
    const std::string oldDat = "a\r\nb\r\nc\r\nd\r\n";
    if (c.filesExist) {
        writeBytes(ini, oldIni);
        writeBytes(dat, oldDat);
        ::chmod(ini.c_str(), fileMode(c.filesWritable));
        ::chmod(dat.c_str(), fileMode(c.filesWritable));
    }
    const std::string before = listing(folder.path());
    ::chmod(folder.path().c_str(), folderMode(c.folderWritable));

    const bool ran = runWithoutPrivileges([&] {
        SaveInput input;
        input.Left = 1500.0F;
        clip::ClipSettings clip;
        clip.ClipScale = "dec";
        clip.ClipFormat = { "1", "2", "3", "4" };
        saveSettings(ini, input, clip);
        saveClipFormat(dat, clip);
    });
    ::chmod(folder.path().c_str(), 0755);
    if (!ran)
        GTEST_SKIP() << "cannot give up root privileges here (setuid to nobody failed)";

    EXPECT_EQ(listing(folder.path()), before) << "nothing created, nothing left behind";
    if (!c.filesExist)
        return;
    if (c.expectWritten) {
        EXPECT_NE(readBytes(ini).find("Left=100\r\n"), std::string::npos) << readBytes(ini);
        EXPECT_EQ(readBytes(dat), "1\r\n2\r\n3\r\n4\r\n");
    } else {
        EXPECT_EQ(readBytes(ini), oldIni);
        EXPECT_EQ(readBytes(dat), oldDat);
    }
}

INSTANTIATE_TEST_SUITE_P(
        Cases, SaveWithoutWriteAccessTest,
        ::testing::Values(AccessCase { "ReadOnlyFolderAndFiles", false, true, false, false },
                          AccessCase { "ReadOnlyFilesInWritableFolder", true, true, false, false },
                          AccessCase { "ReadOnlyFolderWithoutFiles", false, false, false, false },
                          // The user gave write access to exactly these files: they are
                          // rewritten in place, as there is no room for a temporary file.
                          AccessCase { "WritableFilesInReadOnlyFolder", false, true, true, true }),
        [](const auto &info) { return std::string(info.param.name); });

/// Two full sets of values that differ in every key.
SaveInput stateA()
{
    SaveInput input;
    input.Left = 150.0F;
    input.Top = 300.0F;
    input.Check1 = 1;
    input.SlotColors = { Rgb { 1, 2, 3 }, Rgb { 4, 5, 6 } };
    input.CurrentSlot = 0;
    input.UserColors.fill({ 17, 17, 17 });
    return input;
}

SaveInput stateB()
{
    SaveInput input = stateA();
    input.Left = 4500.0F;
    input.Top = 6000.0F;
    input.Check1 = 0;
    input.SlotColors = { Rgb { 200, 201, 202 }, Rgb { 203, 204, 205 } };
    input.CurrentSlot = 1;
    input.UserColors.fill({ 238, 238, 238 });
    return input;
}

TEST(InterruptedSaveTest, KilledBetweenWritesLeavesAFileThatLoads)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    const clip::ClipSettings clipA { "hex", {} };
    const clip::ClipSettings clipB { "dec", {} };
    saveSettings(ini, stateA(), clipA);

    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                saveSettings(ini, stateB(), clipB);
                saveSettings(ini, stateA(), clipA);
            }
        }
        // Different moments in the middle of a save each round.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + round * 1700));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string text = readBytes(ini);
        const auto expectOneOf = [&](const char *section, const std::string &key, const char *a,
                                     const char *b) {
            const std::optional<std::string_view> value = findProfileValue(text, section, key);
            ASSERT_TRUE(value.has_value()) << key << " missing in round " << round << ":\n" << text;
            EXPECT_TRUE(*value == a || *value == b) << key << "=" << *value;
        };
        expectOneOf("Properties", "Left", "10", "300");
        expectOneOf("Properties", "Top", "20", "400");
        expectOneOf("Properties", "CScale", "hex", "dec");
        expectOneOf("Properties", "TopMost", "1", "0");
        expectOneOf("Properties", "BackPal", "010203", "C8C9CA");
        expectOneOf("Properties", "ForePal", "040506", "CBCCCD");
        expectOneOf("Properties", "StartPal", "0", "1");
        for (int cell = 0; cell < kUserColorCount; ++cell) {
            std::string key = std::to_string(cell);
            key.insert(0, 3 - key.size(), '0');
            expectOneOf("UserPalette", key, "111111", "EEEEEE");
        }
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace tintwell::persist
