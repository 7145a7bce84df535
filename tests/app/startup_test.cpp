#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tintwell::app::chooseProgramFolder;
using tintwell::app::startUp;
using tintwell::app::withOneSeparator;

namespace {

constexpr uid_t kNobody = 65534;

std::string readBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeBytes(const fs::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

bool ownerMayWrite(const fs::path &file)
{
    return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
}

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "twl-startup-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        fs::permissions(m_path, fs::perms::all, fs::perm_options::replace);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::all, fs::perm_options::replace, ignored);
        for (const auto &entry : fs::recursive_directory_iterator(m_path, ignored))
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::replace, ignored);
        fs::remove_all(m_path, ignored);
    }
    const fs::path &path() const { return m_path; }
    std::string folder() const { return m_path.string(); }

private:
    fs::path m_path;
};

/// Runs `check` as a user without the right to write into root's read-only folders: as root,
/// in a child process that has dropped to nobody (permission bits do not stop root); otherwise
/// right here. `check` returns what went wrong, empty when nothing did.
std::string runWithoutRootPowers(const std::function<std::string()> &check)
{
    if (geteuid() != 0)
        return check();

    int channel[2];
    if (pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string failure;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            failure = "cannot drop to nobody";
        else
            failure = check();
        if (!failure.empty()) [[maybe_unused]]
            auto written = write(channel[1], failure.data(), failure.size());
        _exit(0);
    }
    close(channel[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the unprivileged check crashed";
    return failure;
}

void makeReadOnly(const fs::path &path, fs::perms perms)
{
    fs::permissions(path, perms, fs::perm_options::replace);
}

} // namespace

struct SeparatorCase
{
    const char *name;
    const char *folder;
    const char *expected;
};

class WithOneSeparator : public testing::TestWithParam<SeparatorCase>
{
};

TEST_P(WithOneSeparator, EndsWithExactlyOne)
{
    EXPECT_EQ(withOneSeparator(GetParam().folder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
        Folders, WithOneSeparator,
        testing::Values(SeparatorCase { "Plain", "/opt/tintwell", "/opt/tintwell/" },
                        SeparatorCase { "AlreadyEnded", "/opt/tintwell/", "/opt/tintwell/" },
                        SeparatorCase { "DoubledEnd", "/opt/tintwell//", "/opt/tintwell/" },
                        SeparatorCase { "Root", "/", "/" },
                        SeparatorCase { "DoubledRoot", "//", "/" }),
        [](const auto &info) { return std::string(info.param.name); });

TEST(StartUp, OrdinaryFolderGivesPathsBesideTheExecutable)
{
    TempFolder program;
    const auto module = startUp(program.folder(), "");
    EXPECT_EQ(module.AppPath, program.folder() + "/");
    EXPECT_EQ(module.IniPath, program.folder() + "/twl.ini");
    EXPECT_EQ(module.DatPath, program.folder() + "/twl.dat");
    for (const auto &text : module.clip.ClipFormat)
        EXPECT_EQ(text, "");
    EXPECT_EQ(module.WasOnTop, 0);
}

TEST(StartUp, MissingClipFormatFileIsCreatedAsFourEmptyLines)
{
    TempFolder program;
    startUp(program.folder(), "");
    EXPECT_EQ(readBytes(program.path() / "twl.dat"), "\r\n\r\n\r\n\r\n");
}

TEST(StartUp, ExistingClipFormatFileIsKeptByteForByteAndMadeWritable)
{
    TempFolder program;
    const std::string content = "#\r\n, \r\n, \r\nno end";
    writeBytes(program.path() / "twl.dat", content);
    makeReadOnly(program.path() / "twl.dat", fs::perms::owner_read | fs::perms::group_read);

    const auto module = startUp(program.folder(), "");

    EXPECT_EQ(module.AppPath, program.folder() + "/");
    EXPECT_EQ(readBytes(program.path() / "twl.dat"), content);
    EXPECT_TRUE(ownerMayWrite(program.path() / "twl.dat"));
}

TEST(StartUp, SettingsFileIsMadeWritableButNeverCreated)
{
    TempFolder withFile;
    writeBytes(withFile.path() / "twl.ini", "[Properties]\r\nLeft=4\r\n");
    makeReadOnly(withFile.path() / "twl.ini", fs::perms::owner_read);
    startUp(withFile.folder(), "");
    EXPECT_TRUE(ownerMayWrite(withFile.path() / "twl.ini"));
    EXPECT_EQ(readBytes(withFile.path() / "twl.ini"), "[Properties]\r\nLeft=4\r\n");

    TempFolder withoutFile;
    startUp(withoutFile.folder(), "");
    EXPECT_FALSE(fs::exists(withoutFile.path() / "twl.ini"));
}

TEST(StartUp, DirectoryNamedLikeTheClipFormatFileDoesNotCount)
{
    TempFolder program;
    fs::create_directory(program.path() / "twl.dat");

    const auto module = startUp(program.folder(), "");

    EXPECT_EQ(module.AppPath, program.folder() + "/");
    EXPECT_TRUE(fs::is_directory(program.path() / "twl.dat"));
    EXPECT_TRUE(fs::is_empty(program.path() / "twl.dat"));
}

TEST(StartUp, ReadOnlyProgramFolderMovesBothFilesToTheUserConfigFolder)
{
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.ini", "[Properties]\r\nCScale=dec\r\n");
    makeReadOnly(program.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);
    const fs::path config = home.path() / "config" / "tintwell";

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const auto module = startUp(program.folder(), config.string());
        std::ostringstream out;
        if (module.AppPath != config.string() + "/")
            out << "AppPath is " << module.AppPath << "; ";
        if (module.DatPath != config.string() + "/twl.dat")
            out << "DatPath is " << module.DatPath << "; ";
        if (readBytes(config / "twl.dat") != "\r\n\r\n\r\n\r\n")
            out << "no fresh twl.dat in the config folder; ";
        if (readBytes(config / "twl.ini") != "[Properties]\r\nCScale=dec\r\n")
            out << "the shipped twl.ini did not seed the user's copy; ";
        if (fs::exists(program.path() / "twl.dat"))
            out << "twl.dat appeared in the read-only folder; ";
        return out.str();
    });
    EXPECT_EQ(failure, "");
}

TEST(StartUp, ReadOnlyProgramFolderWithoutConfigFolderStillStarts)
{
    TempFolder program;
    makeReadOnly(program.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        const auto module = startUp(program.folder(), "");
        std::ostringstream out;
        if (module.AppPath != program.folder() + "/")
            out << "AppPath is " << module.AppPath << "; ";
        if (fs::exists(program.path() / "twl.dat"))
            out << "twl.dat was created in a read-only folder; ";
        return out.str();
    });
    EXPECT_EQ(failure, "");
}

TEST(StartUp, UserConfigFolderKeepsItsOwnFilesOverShippedOnes)
{
    TempFolder program;
    TempFolder home;
    writeBytes(program.path() / "twl.dat", "shipped\r\n");
    makeReadOnly(program.path(),
                 fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                         | fs::perms::others_exec);
    const fs::path config = home.path() / "tintwell";
    fs::create_directories(config);
    writeBytes(config / "twl.dat", "mine\r\n");
    fs::permissions(home.path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(config, fs::perms::all, fs::perm_options::replace);
    fs::permissions(config / "twl.dat", fs::perms::all, fs::perm_options::replace);

    const std::string failure = runWithoutRootPowers([&]() -> std::string {
        chooseProgramFolder(program.folder(), config.string());
        return readBytes(config / "twl.dat") == "mine\r\n" ? "" : "the user's twl.dat was replaced";
    });
    EXPECT_EQ(failure, "");
}
