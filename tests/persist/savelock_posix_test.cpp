// The saves' lock on POSIX: the kernel's, so a holder that is killed holds nobody up; beside
// the file our links lead to; never through a name that is no plain file; and on the file
// itself where the folder takes no new file.

#include "persist/clipformatfile.h"
#include "persist/filebytes.h"
#include "persist/programfiles.h"
#include "persist/savelock.h"
#include "tests/persist/saveerror_print.h"
#include "tests/persist/twostates.h"
#include "testsupport/tempfolder.h"
#include "testsupport/unprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tintwell::persist {
namespace {

using namespace std::chrono_literals;
using test::listing;
using test::readBytes;
using test::runWithoutRootPowers;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

TEST(SaveLockPosixTest, AKilledHolderHoldsNobodyUp)
{
    // A copy killed in the middle of its save, as a session's end may do after its grace time.
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const SaveLock lock(ini);
        const char byte = lock.held() ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, 'y');
    EXPECT_FALSE(SaveLock(ini, 0ms).held()) << "the holder has it";

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    const SaveLock after(ini, 0ms);
    EXPECT_TRUE(after.held()) << after.failure();
    EXPECT_TRUE(fs::is_regular_file(folder.path() / ".twl.ini.lock")) << "never removed";
}

TEST(SaveLockPosixTest, LivesBesideTheFileALinkOfOursLeadsTo)
{
    // Two program folders whose twl.ini both lead to one file kept elsewhere share one lock.
    TempFolder dotfiles;
    TempFolder program;
    const std::string kept = dotfiles.file("tintwell.ini");
    writeBytes(kept, "[Properties]\r\n");
    fs::create_symlink(kept, program.path() / "twl.ini");

    const SaveLock throughTheLink(program.file("twl.ini"));
    ASSERT_TRUE(throughTheLink.held()) << throughTheLink.failure();
    EXPECT_FALSE(SaveLock(kept, 0ms).held());
    EXPECT_EQ(listing(dotfiles.path()), ".tintwell.ini.lock\ntintwell.ini\n");
    EXPECT_EQ(listing(program.path()), "twl.ini\n");
}

/// Whether the process has the file open (Linux's /proc).
bool hasOpen(pid_t process, const fs::path &file)
{
    std::error_code error;
    for (const auto &entry :
         fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        if (fs::read_symlink(entry.path(), error) == file)
            return true;
    }
    return false;
}

TEST(SaveLockPosixTest, ASaveWaitsForAnotherCopysSaveAndKeepsWhatItWrote)
{
    // Two copies read the same files; this one changes the background and the first clip text,
    // the other the foreground and the third; their saves come at the same moment.
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    const std::string dat = folder.file("twl.dat");
    writeBytes(ini, "[Properties]\r\nBackPal=102030\r\nForePal=405060\r\n");
    writeBytes(dat, "<\r\n,\r\n,\r\n>\r\n");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(go[0], &byte, 1);
        clip::ClipSettings clip;
        SettingsSession session = loadProgramFiles({ ini, dat }, ScreenMetrics {}, clip);
        SaveInput input;
        input.SlotColors = { session.loaded.BackPalColor, Rgb { 0, 0, 255 } };
        clip.ClipFormat[2] = ";";
        const bool saved =
                !saveSettings(ini, input, clip, session) && !saveClipFormat(dat, clip, session);
        ::_exit(saved ? 0 : 1);
    }
    {
        const SaveLock iniLock(ini);
        const SaveLock datLock(dat);
        ASSERT_TRUE(iniLock.held() && datLock.held());
        [[maybe_unused]] const auto written = ::write(go[1], "g", 1);
        // The other copy has read the files and waits for the lock: this copy's save now.
        const auto givenUp = std::chrono::steady_clock::now() + 60s;
        while (!hasOpen(other, folder.path() / ".twl.ini.lock")
               && std::chrono::steady_clock::now() < givenUp)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(hasOpen(other, folder.path() / ".twl.ini.lock"))
                << "the other copy's save did not wait for the lock";
        ASSERT_EQ(replaceFileBytes(ini, "[Properties]\r\nBackPal=FF0000\r\nForePal=405060\r\n"),
                  std::nullopt);
        ASSERT_EQ(replaceFileBytes(dat, "[\r\n,\r\n,\r\n>\r\n"), std::nullopt);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string saved = readBytes(ini);
    EXPECT_NE(saved.find("BackPal=FF0000\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ForePal=0000FF\r\n"), std::string::npos) << saved;
    EXPECT_EQ(readBytes(dat), "[\r\n,\r\n;\r\n>\r\n");
}

struct OddLockName
{
    const char *name;
    std::function<void(const TempFolder &, const fs::path &)> make;
};

TEST(SaveLockPosixTest, ANameThatIsNoPlainFileIsNeitherFollowedNorWaitedOn)
{
    // Whoever may write the folder may put anything at the lock's name. A FIFO would hold an
    // open until a writer came: should one wait, the alarm ends the test program.
    const OddLockName cases[] = {
        { "DanglingLink",
          [](const TempFolder &folder, const fs::path &lock) {
              fs::create_symlink(folder.path() / "made-through-the-link", lock);
          } },
        { "LinkToAFile",
          [](const TempFolder &folder, const fs::path &lock) {
              writeBytes(folder.path() / "elsewhere", "");
              fs::create_symlink(folder.path() / "elsewhere", lock);
          } },
        { "Fifo", [](const TempFolder &, const fs::path &lock) { ::mkfifo(lock.c_str(), 0644); } },
        { "Folder", [](const TempFolder &, const fs::path &lock) { fs::create_directory(lock); } },
    };
    ::alarm(60);
    for (const OddLockName &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string ini = folder.file("twl.ini");
        const fs::path lockFile = folder.path() / ".twl.ini.lock";
        c.make(folder, lockFile);
        const std::string before = listing(folder.path());

        const SaveLock lock(ini, 0ms);
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(lock.failure(), test::utf8(lockFile) + ": " + kNotRegularReason);
        EXPECT_EQ(listing(folder.path()), before) << "nothing made through the name";
        // The save itself goes ahead, as it would without any lock.
        testing::internal::CaptureStderr();
        EXPECT_EQ(saveSettings(ini, stateA(), kClipA), std::nullopt);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(kNotRegularReason),
                  std::string::npos);
        EXPECT_NE(readBytes(ini).find("BackPal="), std::string::npos);
    }
    ::alarm(0);
}

TEST(SaveLockPosixTest, AFolderThatTakesNoNewFileLocksTheFileItself)
{
    // The file is rewritten in place there, so it is one and the same file for every copy.
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    writeBytes(ini, "[Properties]\r\n");
    const bool root = ::geteuid() == 0;
    ::chmod(ini.c_str(), root ? 0666 : 0644);
    ::chmod(folder.path().c_str(), root ? 0755 : 0555);
    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const SaveLock first(ini, 0ms);
        if (!first.held())
            return "the first lock failed: " + first.failure();
        if (SaveLock(ini, 0ms).held())
            return "a second lock was had at the same time";
        return "";
    });
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(listing(folder.path()), "twl.ini\n");
}

} // namespace
} // namespace tintwell::persist
