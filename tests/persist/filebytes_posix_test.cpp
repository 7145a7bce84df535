// What the file layer must do with what only POSIX file systems have: permission bits, links of
// other users, FIFOs and devices, a full disk, and a process killed in the middle of a save.

#include "persist/filebytes.h"

#include "persist/clipformatfile.h"
#include "persist/settingssession.h"
#include "tests/persist/saveerror_print.h"
#include "tests/persist/twostates.h"
#include "testsupport/tempfolder.h"
#include "testsupport/unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tintwell::persist {
namespace {

using test::kNobody;
using test::listing;
using test::readBytes;
using test::runWithoutRootPowers;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

mode_t modeOf(const fs::path &path)
{
    struct stat info
    {
    };
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

uid_t ownerOf(const fs::path &path)
{
    struct stat info
    {
    };
    ::lstat(path.c_str(), &info);
    return info.st_uid;
}

/// Saves both files, as a close does; the first failure, if any.
std::optional<SaveError> saveBoth(const TempFolder &folder, const SaveInput &input,
                                  const clip::ClipSettings &clip)
{
    if (auto error = saveSettings(folder.file("twl.ini"), input, clip))
        return error;
    return saveClipFormat(folder.file("twl.dat"), clip);
}

// --- Links ---------------------------------------------------------------------------------

TEST(OwnLinkTest, TargetIsReplacedAndTheLinkStays)
{
    // A user who keeps twl.ini in a dotfiles folder and links it into the program folder.
    TempFolder folder;
    fs::create_directory(folder.path() / "dotfiles");
    const std::string target = folder.file("dotfiles/twl.ini");
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("dotfiles/twl.ini", folder.path() / "twl.ini");
    std::string bytes;
    EXPECT_EQ(readFileBytes(folder.file("twl.ini"), bytes), ReadResult::Read);
    EXPECT_EQ(bytes, "old");

    ASSERT_EQ(replaceFileBytes(folder.file("twl.ini"), "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "twl.ini"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(modeOf(target), 0640);
    EXPECT_EQ(listing(folder.path() / "dotfiles"), "twl.ini\n")
            << "the temporary file sat beside it";
}

TEST(OwnLinkTest, DanglingLinkCreatesItsTarget)
{
    TempFolder folder;
    fs::create_symlink(folder.path() / "elsewhere.ini", folder.path() / "twl.ini");
    ASSERT_EQ(replaceFileBytes(folder.file("twl.ini"), "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "twl.ini"));
    EXPECT_EQ(readBytes(folder.file("elsewhere.ini")), "new");
}

struct ForeignLinkCase
{
    const char *name;
    bool dangling;
    mode_t victimMode;
};

class ForeignLinkTest : public ::testing::TestWithParam<ForeignLinkCase>
{
};

// Someone who may write into the program folder plants links to a file of whoever runs the
// program: neither load nor save may go through them.
TEST_P(ForeignLinkTest, IsNeitherReadNorWrittenThrough)
{
    const ForeignLinkCase &c = GetParam();
    TempFolder folder;
    TempFolder etc;
    const std::string secret = "[Properties]\r\nCScale=dec\r\nroot:x:0:0\r\nline 4\r\nline 5\r\n";
    const fs::path victims[] = { etc.path() / "passwd", etc.path() / "shadow" };
    const fs::path links[] = { folder.path() / "twl.ini", folder.path() / "twl.dat" };
    for (int i = 0; i < 2; ++i) {
        if (!c.dangling) {
            writeBytes(victims[i], secret);
            ::chmod(victims[i].c_str(), c.victimMode);
        }
        fs::create_symlink(victims[i], links[i]);
        if (::lchown(links[i].c_str(), kNobody, kNobody) != 0)
            GTEST_SKIP() << "a link of another user needs root to make";
    }
    const std::string before = listing(etc.path());

    clip::ClipSettings clip;
    const LoadedSettings loaded = loadSettings(folder.file("twl.ini"), {}, clip).loaded;
    EXPECT_EQ(clip.ClipScale, "hex") << "read through the link";
    EXPECT_EQ(loaded.SavedLeft, -15.0F);
    clip.ClipFormat = { "kept", "kept", "kept", "kept" };
    loadClipFormat(folder.file("twl.dat"), clip);
    EXPECT_EQ(clip.ClipFormat[0], "kept") << "read through the link";

    ASSERT_EQ(saveBoth(folder, stateA(), kClipA), std::nullopt);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(links[i]))) << links[i];
        EXPECT_EQ(ownerOf(links[i]), ::geteuid());
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(victims[i]))) << victims[i];
        } else {
            EXPECT_EQ(readBytes(victims[i]), secret) << victims[i];
            EXPECT_EQ(modeOf(victims[i]), c.victimMode) << victims[i];
        }
    }
    EXPECT_EQ(readBytes(links[1]), "#\r\n\r\n\r\n\r\n");
    EXPECT_EQ(listing(etc.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignLinkTest,
                         ::testing::Values(ForeignLinkCase { "ToAFileOfOurs", false, 0644 },
                                           ForeignLinkCase { "ToAReadOnlyFile", false, 0444 },
                                           ForeignLinkCase { "Dangling", true, 0 }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ForeignLinkTest, ThatCannotBeReplacedIsReported)
{
    // Root's link in root's folder, met by an ordinary user: it may be neither followed nor
    // replaced, and the save says which.
    TempFolder folder;
    TempFolder etc;
    writeBytes(etc.path() / "victim", "old");
    fs::create_symlink(etc.path() / "victim", folder.path() / "twl.dat");
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    const std::string dat = folder.file("twl.dat");
    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const std::optional<SaveError> error = saveClipFormat(dat, kClipA);
        if (error != SaveError { dat, kForeignLinkReason })
            return "the save gave " + (error ? error->reason : std::string("no error"));
        return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(readBytes(etc.path() / "victim"), "old");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "twl.dat"));
}

// --- Names that are no regular file --------------------------------------------------------

TEST(NotARegularFileTest, NeitherLoadNorSaveWaits)
{
    // A FIFO would hold an open until some writer came; /dev/zero would give bytes for ever.
    // Should either wait, the alarm ends the test program instead of the test hanging.
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    const std::string dat = folder.file("twl.dat");
    fs::create_symlink("/dev/zero", ini);
    ASSERT_EQ(::mkfifo(dat.c_str(), 0644), 0);
    ::alarm(60);

    clip::ClipSettings clip;
    loadSettings(ini, {}, clip);
    EXPECT_EQ(clip.ClipScale, "hex");
    clip.ClipFormat = { "kept", "", "", "" };
    loadClipFormat(dat, clip);
    EXPECT_EQ(clip.ClipFormat[0], "kept");
    EXPECT_EQ(saveSettings(ini, stateA(), kClipA), (SaveError { ini, kNotRegularReason }));
    EXPECT_EQ(saveClipFormat(dat, kClipA), (SaveError { dat, kNotRegularReason }));
    ::alarm(0);

    EXPECT_TRUE(fs::is_fifo(dat));
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_EQ(listing(folder.path()), "twl.dat\ntwl.ini\n");
}

// --- Permission bits and a full disk --------------------------------------------------------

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

TEST_P(SaveWithoutWriteAccessTest, LeavesTheOldFilesByteForByteAndSaysSo)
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

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        SaveInput input;
        input.Left = 1500.0F;
        const clip::ClipSettings clip { "dec", { "1", "2", "3", "4" } };
        const std::optional<SaveError> iniError = saveSettings(ini, input, clip);
        const std::optional<SaveError> datError = saveClipFormat(dat, clip);
        if (c.expectWritten)
            return iniError || datError ? "a save that worked reported a failure" : "";
        const SaveError denied { "", std::generic_category().message(EACCES) };
        if (!iniError || iniError->path != ini || iniError->reason != denied.reason)
            return "twl.ini: " + (iniError ? iniError->reason : std::string("no error"));
        if (!datError || datError->path != dat || datError->reason != denied.reason)
            return "twl.dat: " + (datError ? datError->reason : std::string("no error"));
        return "";
    });
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(failure, "");

    // The saves' lock is all a folder that takes new files may gain.
    const std::string lock = c.folderWritable ? ".twl.ini.lock\n" : "";
    EXPECT_EQ(listing(folder.path()), lock + before) << "nothing else created or left behind";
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

/// A small file system of its own, full after a few kilobytes; unmounted at the end. Its top
/// folder is open to everyone unless told otherwise.
class SmallDisk
{
public:
    explicit SmallDisk(const fs::path &where, const char *mode = "1777") : m_where(where)
    {
        const std::string options = std::string("size=16k,mode=") + mode;
        m_mounted = ::mount("tintwell-test", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount(m_where.c_str());
    }
    bool mounted() const { return m_mounted; }

private:
    fs::path m_where;
    bool m_mounted = false;
};

TEST(FullDiskTest, SaveKeepsTheOldFilesAndGivesTheSystemsReason)
{
    TempFolder folder;
    SmallDisk disk(folder.path());
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root (or CAP_SYS_ADMIN)";
    ASSERT_EQ(saveBoth(folder, stateA(), kClipA), std::nullopt);
    const std::string oldIni = readBytes(folder.path() / "twl.ini");
    const std::string oldDat = readBytes(folder.path() / "twl.dat");
    // Whatever room is left goes to a file of someone else's making.
    {
        std::ofstream filler(folder.path() / "filler", std::ios::binary);
        const std::string block(512, 'f');
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }

    const std::optional<SaveError> error = saveBoth(folder, stateB(), kClipB);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path, folder.file("twl.ini"));
    EXPECT_EQ(error->reason, std::generic_category().message(ENOSPC));
    EXPECT_EQ(saveClipFormat(folder.file("twl.dat"), kClipB),
              (SaveError { folder.file("twl.dat"), std::generic_category().message(ENOSPC) }));
    EXPECT_EQ(readBytes(folder.path() / "twl.ini"), oldIni);
    EXPECT_EQ(readBytes(folder.path() / "twl.dat"), oldDat);
    EXPECT_EQ(listing(folder.path()), ".twl.ini.lock\nfiller\ntwl.dat\ntwl.ini\n");
}

/// Writes to a file of someone else's making until the disk is full.
void fillDisk(const fs::path &folder)
{
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(512, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
        ;
}

TEST(FullDiskTest, ARewriteInPlaceThatRunsOutOfRoomPutsTheOldBytesBack)
{
    // A folder only root may add to, holding a file of one page that everyone may write: the
    // save rewrites it in place, and the disk runs out of room after the first page of two.
    TempFolder folder;
    SmallDisk disk(folder.path(), "0755");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root (or CAP_SYS_ADMIN)";
    const std::string dat = folder.file("twl.dat");
    const std::string old = std::string(4094, 'o') + "\r\n";
    writeBytes(dat, old);
    ::chmod(dat.c_str(), 0666);
    fillDisk(folder.path());

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const std::optional<SaveError> error =
                replaceFileBytes(dat, std::string(8190, 'n') + "\r\n");
        if (!error)
            return "a save that ran out of room reported success";
        return error->reason == std::generic_category().message(ENOSPC) ? "" : error->reason;
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(readBytes(dat), old);
    EXPECT_EQ(listing(folder.path()), "filler\ntwl.dat\n");
}

// --- A save killed halfway, and two copies at once -------------------------------------------

/// What the two files are after a whole save of each state, byte for byte.
struct Wholes
{
    std::string iniA, datA, iniB, datB;
};

Wholes wholesOfBothStates()
{
    TempFolder scratch;
    Wholes wholes;
    EXPECT_EQ(saveBoth(scratch, stateA(), kClipA), std::nullopt);
    wholes.iniA = readBytes(scratch.path() / "twl.ini");
    wholes.datA = readBytes(scratch.path() / "twl.dat");
    EXPECT_EQ(saveBoth(scratch, stateB(), kClipB), std::nullopt);
    wholes.iniB = readBytes(scratch.path() / "twl.ini");
    wholes.datB = readBytes(scratch.path() / "twl.dat");
    return wholes;
}

/// A child that saves B and A in turn until it is killed; returns once it has begun.
pid_t startSavingForever(const TempFolder &folder)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        for (;;) {
            [[maybe_unused]] const auto b = saveBoth(folder, stateB(), kClipB);
            [[maybe_unused]] const auto a = saveBoth(folder, stateA(), kClipA);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    // Returns when the child closes its end, just before its first save.
    [[maybe_unused]] const auto got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return child;
}

/// Only the two files, and temporary files named exactly as ours are.
bool onlyOurNames(const fs::path &folder)
{
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "twl.ini" && name != "twl.dat" && name != ".twl.ini.lock"
            && !name.starts_with(".twl.ini.tmp-") && !name.starts_with(".twl.dat.tmp-"))
            return false;
    }
    return true;
}

TEST(InterruptedSaveTest, KilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    const Wholes wholes = wholesOfBothStates();
    TempFolder folder;
    ASSERT_EQ(saveBoth(folder, stateA(), kClipA), std::nullopt);

    // How long one turn of the child's loop (two saves of both files) takes on this disk.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    for (int turn = 0; turn < 5; ++turn) {
        ASSERT_EQ(saveBoth(folder, stateB(), kClipB), std::nullopt);
        ASSERT_EQ(saveBoth(folder, stateA(), kClipA), std::nullopt);
    }
    const Clock::duration turn = (Clock::now() - started) / 5;

    // The kills land at moments spread evenly over one turn and a bit, so every step of a save
    // (write, sync, rename, the folder's sync, the cleaning up) is hit many times.
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = startSavingForever(folder);
        ASSERT_GT(child, 0);
        const Clock::time_point killAt = Clock::now() + turn * round * 5 / (kRounds * 4);
        while (Clock::now() < killAt) { }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const std::string ini = readBytes(folder.path() / "twl.ini");
        const std::string dat = readBytes(folder.path() / "twl.dat");
        ASSERT_TRUE(ini == wholes.iniA || ini == wholes.iniB) << "round " << round << ":\n" << ini;
        ASSERT_TRUE(dat == wholes.datA || dat == wholes.datB) << "round " << round << ":\n" << dat;
        ASSERT_TRUE(onlyOurNames(folder.path())) << listing(folder.path());
    }

    // What the killed saves left behind goes with the next save; the lock file stays.
    ASSERT_EQ(saveBoth(folder, stateA(), kClipA), std::nullopt);
    EXPECT_EQ(listing(folder.path()), ".twl.ini.lock\ntwl.dat\ntwl.ini\n");
}

TEST(InterruptedSaveTest, OnlyOurOwnLeftoversAreRemoved)
{
    TempFolder folder;
    const auto make = [&](const std::string &name) { writeBytes(folder.path() / name, "x"); };
    make(".twl.ini.tmp-123-0"); // ours, left by a killed save
    make(".twl.ini.tmp-4567-17"); // ours too
    make(".twl.ini.tmp-89-3"); // a copy that is saving right now holds it locked
    const int held = ::open(folder.file(".twl.ini.tmp-89-3").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    make(".twl.ini.tmp-123-1.bak"); // not our pattern
    make(".twl.ini.tmp-x123-1"); // not our pattern
    make(".twl.ini.tmp--1"); // not our pattern
    make("twl.ini.tmp-123-1"); // not our pattern
    make(".other.tmp-123-1"); // not our file's name
    fs::create_directory(folder.path() / ".twl.ini.tmp-123-2"); // no regular file
    make("target");
    fs::create_symlink(folder.path() / "target", folder.path() / ".twl.ini.tmp-123-4");
    std::string foreign;
    if (::geteuid() == 0) {
        foreign = ".twl.ini.tmp-123-5\n";
        make(".twl.ini.tmp-123-5");
        ::chown(folder.file(".twl.ini.tmp-123-5").c_str(), kNobody, kNobody);
    }

    ASSERT_EQ(replaceFileBytes(folder.file("twl.ini"), "new"), std::nullopt);
    ::close(held);
    EXPECT_EQ(listing(folder.path()),
              ".other.tmp-123-1\n.twl.ini.tmp--1\n.twl.ini.tmp-123-1.bak\n.twl.ini.tmp-123-2\n"
              ".twl.ini.tmp-123-4\n"
                      + foreign
                      + ".twl.ini.tmp-89-3\n.twl.ini.tmp-x123-1\ntarget\ntwl.ini\n"
                        "twl.ini.tmp-123-1\n");
    EXPECT_EQ(readBytes(folder.path() / "target"), "x");
}

TEST(TwoCopiesTest, TheLastToSaveWinsWhole)
{
    const Wholes wholes = wholesOfBothStates();
    TempFolder folder;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t copies[2];
    for (int copy = 0; copy < 2; ++copy) {
        copies[copy] = ::fork();
        ASSERT_GE(copies[copy], 0);
        if (copies[copy] == 0) {
            ::close(start[1]);
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(start[0], &byte, 1); // both set off at once
            int failures = 0;
            for (int close = 0; close < 40; ++close)
                failures += saveBoth(folder, copy == 0 ? stateA() : stateB(),
                                     copy == 0 ? kClipA : kClipB)
                                    .has_value();
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t copy : copies) {
        int status = 0;
        ::waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of a copy failed";
    }
    const std::string ini = readBytes(folder.path() / "twl.ini");
    const std::string dat = readBytes(folder.path() / "twl.dat");
    EXPECT_TRUE(ini == wholes.iniA || ini == wholes.iniB) << ini;
    EXPECT_TRUE(dat == wholes.datA || dat == wholes.datB) << dat;
    EXPECT_EQ(listing(folder.path()), ".twl.ini.lock\ntwl.dat\ntwl.ini\n");

    ASSERT_EQ(saveBoth(folder, stateB(), kClipB), std::nullopt);
    EXPECT_EQ(readBytes(folder.path() / "twl.ini"), wholes.iniB) << "the last close wins";
}

} // namespace
} // namespace tintwell::persist
