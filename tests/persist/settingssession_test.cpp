// A run's saves measured against what the run last saved, not only what it loaded: a session
// manager's checkpoint saves while the window stays open, and the save at the close then writes
// only what changed since the checkpoint. A save that fails records nothing, so its changes go
// with the next save.

#include "persist/settingssession.h"

#include "persist/programfiles.h"
#include "persist/settingsfile.h"
#include "tests/persist/saveerror_print.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tintwell::persist {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

const std::string kIni = "[Properties]\r\nBackPal=102030\r\nForePal=405060\r\n";
const std::string kDat = "<\r\n,\r\n,\r\n>\r\n";

/// Both files of a folder, loaded as a run opens; `input` then shows the window as loaded.
struct OpenRun
{
    explicit OpenRun(const ProgramFiles &files) : session(loadProgramFiles(files, {}, clip))
    {
        input.Left = session.loaded.SavedLeft;
        input.Top = session.loaded.SavedTop;
        input.TopMost = session.loaded.TopMostSetting != 0 ? 1 : 0;
        input.SlotColors = { session.loaded.BackPalColor, session.loaded.ForePalColor };
        input.UserColors = session.loaded.UserColors;
    }

    clip::ClipSettings clip;
    SettingsSession session;
    SaveInput input;
};

/// A run's background and prefix changed, as the user changes them in the window.
void change(OpenRun &run, const Rgb &background, const char *prefix)
{
    run.input.SlotColors[0] = background;
    run.clip.ClipFormat[0] = prefix;
}

/// Both files of a folder as the runs here find them when they open.
class SettingsSessionTest : public testing::Test
{
protected:
    void SetUp() override { writeFiles(); }

    void writeFiles() const
    {
        writeBytes(files.IniPath, kIni);
        writeBytes(files.DatPath, kDat);
    }

    /// Saves both files as a close or a checkpoint does; each must succeed.
    void saveBoth(OpenRun &run) const
    {
        ASSERT_EQ(saveSettings(files.IniPath, run.input, run.clip, run.session), std::nullopt);
        ASSERT_EQ(saveClipFormat(files.DatPath, run.clip, run.session), std::nullopt);
    }

    std::string stored(const char *key) const
    {
        return SettingsFile(files.IniPath).ReadSetting("Properties", key, "");
    }

    TempFolder folder;
    const ProgramFiles files { folder.file("twl.ini"), folder.file("twl.dat") };
};

TEST_F(SettingsSessionTest, TheSaveAfterACheckpointWritesOnlyWhatChangedSinceIt)
{
    OpenRun mine(files);
    change(mine, { 0, 0, 255 }, "[");
    saveBoth(mine); // the checkpoint: the window stays open

    // Another copy, opened after the checkpoint, changes the same values and closes.
    OpenRun other(files);
    change(other, { 255, 0, 0 }, "(");
    saveBoth(other);

    // This run changed only the foreground since its checkpoint: the other copy's values stay.
    mine.input.SlotColors[1] = { 0, 255, 0 };
    saveBoth(mine);
    EXPECT_EQ(stored("BackPal"), "FF0000");
    EXPECT_EQ(stored("ForePal"), "00FF00");
    EXPECT_EQ(readBytes(files.DatPath), "(\r\n,\r\n,\r\n>\r\n");
}

TEST_F(SettingsSessionTest, AFailedSaveLeavesItsChangesToTheNextSave)
{
    OpenRun mine(files);
    change(mine, { 0, 0, 255 }, "[");

    // Another program leaves folders where the files were: neither save can replace its file.
    for (const std::string &path : { files.IniPath, files.DatPath }) {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    }
    ASSERT_NE(saveSettings(files.IniPath, mine.input, mine.clip, mine.session), std::nullopt);
    ASSERT_NE(saveClipFormat(files.DatPath, mine.clip, mine.session), std::nullopt);

    // The files come back as they were loaded; the next save still counts this run's changes.
    for (const std::string &path : { files.IniPath, files.DatPath })
        std::filesystem::remove(path);
    writeFiles();
    saveBoth(mine);
    EXPECT_EQ(stored("BackPal"), "0000FF");
    EXPECT_EQ(readBytes(files.DatPath), "[\r\n,\r\n,\r\n>\r\n");
}

} // namespace
} // namespace tintwell::persist
