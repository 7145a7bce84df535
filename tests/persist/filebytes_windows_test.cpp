// What the file layer must do with what Windows file systems have: file attributes, and other
// programs that hold the file open while the program saves.

#include "persist/filebytes.h"

#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

namespace tintwell::persist {
namespace {

using test::listing;
using test::readBytes;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

DWORD attributesOf(const fs::path &path)
{
    return ::GetFileAttributesW(path.c_str());
}

/// Another program's handle on the file, with the sharing it allows others.
class OpenElsewhere
{
public:
    OpenElsewhere(const fs::path &path, DWORD share)
        : m_handle(::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    OpenElsewhere(const OpenElsewhere &) = delete;
    OpenElsewhere &operator=(const OpenElsewhere &) = delete;
    ~OpenElsewhere()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

TEST(ReplaceFileBytesWindowsTest, ReadOnlyFileIsLeftByteForByte)
{
    TempFolder folder;
    const fs::path path = folder.path() / "twl.ini";
    writeBytes(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(replaceFileBytes(test::utf8(path), "new").has_value());
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(listing(folder.path()), "twl.ini\n");
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ReplaceFileBytesWindowsTest, HiddenFileStaysHidden)
{
    TempFolder folder;
    const fs::path path = folder.path() / "twl.dat";
    writeBytes(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));

    ASSERT_EQ(replaceFileBytes(test::utf8(path), "new"), std::nullopt);
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(attributesOf(path) & FILE_ATTRIBUTE_READONLY);
}

/// Whether this system renames with POSIX semantics (Windows 10 and later on NTFS; not Wine),
/// found out on two scratch files of the folder.
bool renamesWithPosixSemantics(const fs::path &folder)
{
    const fs::path from = folder / "probe-from";
    const std::wstring to = (folder / "probe-to").wstring();
    writeBytes(folder / "probe-to", "");
    HANDLE file = ::CreateFileW(from.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), info->FileName);
    const bool renamed =
            ::SetFileInformationByHandle(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), info,
                                         static_cast<DWORD>(buffer.size()));
    ::CloseHandle(file);
    fs::remove(from);
    fs::remove(folder / "probe-to");
    return renamed;
}

TEST(ReplaceFileBytesWindowsTest, FileOpenInAProgramThatSharesItIsReplacedOrKept)
{
    // A viewer or a backup tool that opens the file the usual friendly way. Windows 10 replaces
    // it under the viewer's feet; older systems refuse, and the old file must then stay whole.
    TempFolder folder;
    const bool posixRename = renamesWithPosixSemantics(folder.path());
    const fs::path path = folder.path() / "twl.ini";
    writeBytes(path, "old");
    bool replaced = false;
    {
        OpenElsewhere viewer(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(viewer.valid());
        replaced = !replaceFileBytes(test::utf8(path), "new");
    }
    EXPECT_EQ(readBytes(path), replaced ? "new" : "old");
    EXPECT_EQ(listing(folder.path()), "twl.ini\n");
    if (posixRename) {
        EXPECT_TRUE(replaced) << "this system can rename over an open file";
    }
}

TEST(ReplaceFileBytesWindowsTest, FileLockedByAnotherProgramKeepsItsBytesAndNoLeftovers)
{
    // A program that lets others read but not replace the file: the save fails and says so,
    // and neither the file nor the folder shows a trace of it.
    TempFolder folder;
    const fs::path path = folder.path() / "twl.ini";
    writeBytes(path, "old");
    {
        OpenElsewhere locker(path, FILE_SHARE_READ);
        ASSERT_TRUE(locker.valid());
        EXPECT_TRUE(replaceFileBytes(test::utf8(path), "new").has_value());
    }
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(listing(folder.path()), "twl.ini\n");

    ASSERT_EQ(replaceFileBytes(test::utf8(path), "new"), std::nullopt)
            << "works again once it is let go";
    EXPECT_EQ(readBytes(path), "new");
}

TEST(ReplaceFileBytesWindowsTest, OwnSymbolicLinkIsFollowedAndStays)
{
    // Making a symbolic link takes a privilege or the developer mode on Windows.
    TempFolder folder;
    fs::create_directory(folder.path() / "dotfiles");
    const fs::path target = folder.path() / "dotfiles" / "twl.ini";
    const fs::path link = folder.path() / "twl.ini";
    writeBytes(target, "old");
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0))
        GTEST_SKIP() << "this account may not make symbolic links";
    if (!OpenElsewhere(link, FILE_SHARE_READ).valid())
        GTEST_SKIP() << "a symbolic link made here cannot be opened (Wine)";
    std::string bytes;
    EXPECT_EQ(readFileBytes(test::utf8(link), bytes), ReadResult::Read);
    EXPECT_EQ(bytes, "old");
    ASSERT_EQ(replaceFileBytes(test::utf8(link), "new"), std::nullopt);
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_TRUE(attributesOf(link) & FILE_ATTRIBUTE_REPARSE_POINT) << "the link stays a link";
}

TEST(ReplaceFileBytesWindowsTest, LeftoversOfAKilledSaveGoWithTheNext)
{
    TempFolder folder;
    // A process id no running process has: Windows gives out multiples of four.
    const std::string gone = ".twl.ini.tmp-4294967293-0";
    const std::string running = ".twl.ini.tmp-" + std::to_string(::GetCurrentProcessId()) + "-x";
    writeBytes(folder.path() / gone, "x");
    writeBytes(folder.path() / running, "x"); // not our pattern: the counter is no number
    ASSERT_EQ(replaceFileBytes(folder.file("twl.ini"), "new"), std::nullopt);
    EXPECT_EQ(listing(folder.path()), running + "\ntwl.ini\n");
}

TEST(ReplaceFileBytesWindowsTest, BytesThatAreNoUtf8NameNoFile)
{
    TempFolder folder;
    const std::string broken = folder.file("twl") + "\xff.ini";
    EXPECT_TRUE(replaceFileBytes(broken, "new").has_value());
    std::string bytes;
    EXPECT_EQ(readFileBytes(broken, bytes), ReadResult::Missing);
    EXPECT_EQ(listing(folder.path()), "");
}

} // namespace
} // namespace tintwell::persist
