// What start-up asks of names and folders where permission bits and links decide.

#include "persist/folders.h"

#include "testsupport/tempfolder.h"
#include "testsupport/unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace tintwell::persist {
namespace {

using test::runWithoutRootPowers;
using test::TempFolder;
using test::writeBytes;

namespace fs = std::filesystem;

TEST(NameTakenTest, ALinkTakesTheNameWhereverItLeads)
{
    TempFolder folder;
    writeBytes(folder.path() / "file", "x");
    fs::create_symlink(folder.path() / "nowhere", folder.path() / "dangling");
    EXPECT_TRUE(nameTaken(folder.file("dangling")));
    EXPECT_FALSE(nameTaken(folder.file("file/below")));
}

TEST(NameTakenTest, ANameThatCannotBeLookedAtCountsAsTaken)
{
    // A folder that may not be searched could hold the name: a copy seeded over it would
    // replace the user's own file.
    TempFolder folder;
    fs::create_directory(folder.path() / "closed");
    ::chmod((folder.path() / "closed").c_str(), 0666);
    const std::string name = folder.file("closed/twl.ini");
    EXPECT_EQ(runWithoutRootPowers([&] { return nameTaken(name) ? "" : "taken as free"; }), "");
}

TEST(CreateFoldersTest, AFolderThatTakesNoEntryLeadsToOneThatIsThereButToNoNewOne)
{
    TempFolder home;
    fs::create_directories(home.path() / "closed" / "tintwell");
    ::chmod((home.path() / "closed").c_str(), 0555);
    const std::string there = home.file("closed/tintwell") + "/";
    const std::string missing = home.file("closed/other") + "/";
    EXPECT_EQ(runWithoutRootPowers([&]() -> std::string {
                  if (!createFolders(there))
                      return "the folder that is there was not found; ";
                  if (createFolders(missing))
                      return "a folder was made where none may be";
                  return "";
              }),
              "");
}

TEST(NewFileInFolderTest, TheCheckWithoutAProbeAnswersAsTheProbeDoes)
{
    // The same bits for owner, group and others, so that they bind root's child and an
    // ordinary user alike; as the user running the tests, root's powers included, the two
    // answers agree too.
    const struct
    {
        const char *name;
        mode_t mode;
        bool allowed;
    } cases[] = {
        { "Open", 0777, true },
        { "ReadOnly", 0555, false },
        { "NoSearch", 0666, false },
        { "WriteAndSearchOnly", 0333, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path inner = folder.path() / "program";
        fs::create_directory(inner);
        ::chmod(inner.c_str(), c.mode);
        const std::string named = test::utf8(inner) + "/";
        EXPECT_EQ(mayCreateFileIn(named), canCreateFileIn(named));
        EXPECT_EQ(runWithoutRootPowers([&]() -> std::string {
                      if (mayCreateFileIn(named) != c.allowed)
                          return "the check without a probe is wrong; ";
                      if (canCreateFileIn(named) != c.allowed)
                          return "the probe is wrong";
                      return "";
                  }),
                  "");
        ::chmod(inner.c_str(), 0755);
        EXPECT_TRUE(fs::is_empty(inner));
    }
}

} // namespace
} // namespace tintwell::persist
