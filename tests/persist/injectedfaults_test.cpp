// A save that the system fails or kills at one of its calls, as only a real system call can be:
// the save probe runs under strace, which makes a call fail with an error or delivers SIGKILL as
// the call is made. Skipped where strace is not installed (scripts/deps.sh installs it).

#include "persist/clipformatfile.h"
#include "persist/settingssession.h"
#include "tests/persist/twostates.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tintwell::persist {
namespace {

using test::listing;
using test::readBytes;
using test::TempFolder;

namespace fs = std::filesystem;

struct Outcome
{
    bool killed = false;
    int status = -1;
    std::string output;
};

/// Runs argv to its end with its standard output captured; standard error is left alone.
Outcome run(const std::vector<std::string> &argv)
{
    Outcome result;
    int output[2];
    if (::pipe(output) != 0)
        return result;
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(got));
    ::close(output[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return result;
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool straceInstalled()
{
    return run({ "strace", "-V" }).status == 0;
}

/// The probe saving state to the folder, under strace with the given injection; with
/// onlyAt, only into the calls that name that path.
Outcome saveUnderStrace(const TempFolder &folder, char state, const std::string &injection,
                        bool unprivileged = false, const std::string &onlyAt = {})
{
    std::vector<std::string> argv = { "strace", "-qq", "-o", "/dev/null" };
    // The leak check of a sanitized build stops the program's threads with ptrace, which a
    // program under strace cannot: it is left off there.
    argv.insert(argv.end(), { "-E", "LSAN_OPTIONS=detect_leaks=0", "-e", injection });
    if (!onlyAt.empty())
        argv.insert(argv.end(), { "-P", onlyAt });
    argv.insert(argv.end(),
                { TINTWELL_SAVE_PROBE, test::utf8(folder.path()), std::string(1, state) });
    if (unprivileged)
        argv.emplace_back("--unprivileged");
    return run(argv);
}

class InjectedFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!straceInstalled())
            GTEST_SKIP() << "strace is not installed";
    }
};

// --- A sync that fails --------------------------------------------------------------------------

TEST_F(InjectedFaultTest, AFailedSyncIsAFailedSave)
{
    // The file's own sync comes before the rename, the folder's after it: either way the new
    // file may be lost at a power cut, and the close must not call it saved. A settings file
    // that holds the values already (a retry after such a failure) is synced all the same.
    for (const bool savedBefore : { false, true }) {
        for (const char *sync : { "fdatasync", "fsync" }) {
            SCOPED_TRACE(std::string(sync) + (savedBefore ? ", values saved before" : ""));
            TempFolder folder;
            if (savedBefore) {
                ASSERT_EQ(saveUnderStrace(folder, 'b', "trace=none").status, 0);
            }
            const Outcome result =
                    saveUnderStrace(folder, 'b', std::string("inject=") + sync + ":error=EIO");
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.output, "twl.ini: Input/output error\ntwl.dat: Input/output error\n");
            EXPECT_EQ(listing(folder.path()).find(".tmp-"), std::string::npos)
                    << "no temporary file is left: " << listing(folder.path());
        }
    }
}

TEST_F(InjectedFaultTest, AFolderThatCannotBeOpenedForItsSyncIsAFailedSave)
{
    // Only the opens of the folder itself fail: the one that lists it for leftovers, which may,
    // and the one before its sync, which leaves the rename unsynced.
    const struct
    {
        const char *error;
        int code;
    } errors[] = { { "EIO", EIO }, { "EMFILE", EMFILE }, { "ENOMEM", ENOMEM } };
    for (const auto &e : errors) {
        SCOPED_TRACE(e.error);
        TempFolder folder;
        const Outcome result = saveUnderStrace(
                folder, 'b', std::string("inject=openat:error=") + e.error, false, folder.folder());
        const std::string reason = std::generic_category().message(e.code);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "twl.ini: " + reason + "\ntwl.dat: " + reason + "\n");
    }
}

TEST_F(InjectedFaultTest, AFolderThatMayNotBeReadIsSyncedWithItsFileSystem)
{
    // Write and search bits only: the rename is made, the folder cannot be opened for its sync,
    // and the sync of the file system stands in for it, with its own failure a failed save.
    TempFolder folder;
    ::chmod(folder.path().c_str(), ::geteuid() == 0 ? 0733 : 0333);
    const Outcome failed = saveUnderStrace(folder, 'b', "inject=syncfs:error=EIO", true);
    const Outcome saved = saveUnderStrace(folder, 'a', "trace=none", true);
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "twl.ini: Input/output error\ntwl.dat: Input/output error\n");
    EXPECT_EQ(saved.status, 0) << saved.output;
    EXPECT_NE(readBytes(folder.path() / "twl.dat").find(kClipA.ClipFormat[0]), std::string::npos);
}

TEST_F(InjectedFaultTest, AWriteThatTakesNothingIsAFailedSave)
{
    // A FUSE server may answer a write with 0 bytes taken, again and again; after a hundred
    // such answers the writes go through, so a save that kept trying would end up saved.
    TempFolder folder;
    const Outcome result = saveUnderStrace(folder, 'b', "inject=writev:retval=0:when=1..100");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "twl.ini: Input/output error\ntwl.dat: Input/output error\n");
    EXPECT_EQ(listing(folder.path()), ".twl.ini.lock\n") << "no file, no temporary file left";
}

// --- A rewrite in place that is killed
// ------------------------------------------------------------

/// What the readers take from each of the two files: every loaded value, as text.
struct Version
{
    std::string ini, dat, iniSeen, datSeen;
};

Version versionIn(const TempFolder &folder)
{
    clip::ClipSettings clip;
    const LoadedSettings loaded =
            loadSettings(folder.file("twl.ini"), ScreenMetrics {}, clip).loaded;
    std::ostringstream ini;
    const auto rgb = [&](const Rgb &colour) {
        ini << colour[0] << ',' << colour[1] << ',' << colour[2] << ' ';
    };
    ini << loaded.SavedLeft << ' ' << loaded.SavedTop << ' '
        << static_cast<int>(loaded.TopMostSetting) << ' ' << static_cast<int>(loaded.CurrentSlot)
        << ' ' << static_cast<int>(loaded.Loupe) << ' ';
    rgb(loaded.BackPalColor);
    rgb(loaded.ForePalColor);
    for (const Rgb &colour : loaded.UserColors)
        rgb(colour);
    ini << clip.ClipScale;
    loadClipFormat(folder.file("twl.dat"), clip);
    std::string dat;
    for (const std::string &text : clip.ClipFormat)
        dat += "[" + text + "]";
    return { readBytes(folder.path() / "twl.ini"), readBytes(folder.path() / "twl.dat"), ini.str(),
             dat };
}

/// A folder holding the files of state `from`, which takes no new file from the probe but lets
/// it write the two files.
void prepareClosedFolder(const TempFolder &folder, char from)
{
    fs::permissions(folder.path(), fs::perms(0755), fs::perm_options::replace);
    ASSERT_EQ(saveSettings(folder.file("twl.ini"), from == 'a' ? stateA() : stateB(),
                           from == 'a' ? kClipA : kClipB),
              std::nullopt);
    ASSERT_EQ(saveClipFormat(folder.file("twl.dat"), from == 'a' ? kClipA : kClipB), std::nullopt);
    // Root is held back by becoming nobody in the probe, to whom the folder is closed; an
    // ordinary user meets the folder's own bits.
    const bool root = ::geteuid() == 0;
    for (const char *name : { "twl.ini", "twl.dat" })
        ::chmod(folder.file(name).c_str(), root ? 0666 : 0644);
    ::chmod(folder.path().c_str(), root ? 0755 : 0555);
}

struct Direction
{
    const char *name;
    char from, to;
};

class KilledRewriteTest : public InjectedFaultTest, public ::testing::WithParamInterface<Direction>
{
};

TEST_P(KilledRewriteTest, LeavesTheOldVersionOrTheNewNeverAMixture)
{
    const Direction &d = GetParam();
    Version from;
    Version to;
    {
        TempFolder scratch;
        prepareClosedFolder(scratch, d.from);
        from = versionIn(scratch);
        const Outcome saved = saveUnderStrace(scratch, d.to, "trace=none", true);
        ASSERT_EQ(saved.status, 0) << saved.output;
        to = versionIn(scratch);
        ASSERT_EQ(listing(scratch.path()), ".twl.ini.lock\ntwl.dat\ntwl.ini\n")
                << "rewritten in place";
    }
    ASSERT_NE(from.iniSeen, to.iniSeen);
    ASSERT_NE(from.datSeen, to.datSeen);
    const auto padded = [](const std::string &shorter, const std::string &longer) {
        return shorter + std::string(std::max(shorter.size(), longer.size()) - shorter.size(), ' ');
    };
    const std::set<std::string> allowedIni = { from.ini, to.ini, padded(to.ini, from.ini) };
    const std::set<std::string> allowedDat = { from.dat, to.dat, padded(to.dat, from.dat) };

    // Every call of these the probe makes, one after the other, is the one it is killed at.
    std::set<std::string> left;
    for (const char *call :
         { "openat", "pread64", "pwrite64", "fdatasync", "ftruncate", "close" }) {
        for (int when = 1; when < 200; ++when) {
            SCOPED_TRACE(std::string(call) + " call " + std::to_string(when));
            TempFolder folder;
            prepareClosedFolder(folder, d.from);
            const Outcome result = saveUnderStrace(
                    folder, d.to,
                    std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(when),
                    true);
            ::chmod(folder.path().c_str(), 0755);
            const Version now = versionIn(folder);
            EXPECT_TRUE(allowedIni.count(now.ini)) << now.ini;
            EXPECT_TRUE(allowedDat.count(now.dat)) << now.dat;
            EXPECT_TRUE(now.iniSeen == from.iniSeen || now.iniSeen == to.iniSeen) << now.iniSeen;
            EXPECT_TRUE(now.datSeen == from.datSeen || now.datSeen == to.datSeen) << now.datSeen;
            left.insert(now.ini);
            left.insert(now.dat);
            if (!result.killed) {
                EXPECT_EQ(result.status, 0) << result.output;
                break; // the call was not made that many times
            }
        }
    }
    // Both versions were met, and, where the new files are shorter, the padded ones too.
    for (const std::string *file : { &from.ini, &to.ini, &from.dat, &to.dat })
        EXPECT_TRUE(left.count(*file)) << *file;
    if (to.ini.size() < from.ini.size()) {
        EXPECT_TRUE(left.count(padded(to.ini, from.ini)));
        EXPECT_TRUE(left.count(padded(to.dat, from.dat)));
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, KilledRewriteTest,
                         ::testing::Values(Direction { "Longer", 'a', 'b' },
                                           Direction { "Shorter", 'b', 'a' }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InjectedFaultTest, ARewriteInPlaceThatTakesNothingIsAFailedSave)
{
    TempFolder folder;
    prepareClosedFolder(folder, 'a');
    const std::string ini = readBytes(folder.path() / "twl.ini");
    const std::string dat = readBytes(folder.path() / "twl.dat");
    const Outcome result =
            saveUnderStrace(folder, 'b', "inject=pwrite64:retval=0:when=1..100", true);
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "twl.ini: Input/output error\ntwl.dat: Input/output error\n");
    EXPECT_EQ(readBytes(folder.path() / "twl.ini"), ini);
    EXPECT_EQ(readBytes(folder.path() / "twl.dat"), dat);
}

} // namespace
} // namespace tintwell::persist
