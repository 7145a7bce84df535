#pragma once

#include "app/installedcopy.h"
#include "app/module1.h"
#include "persist/programfiles.h"

#include <string>

namespace tintwell::app {

using persist::ProgramFiles;

/// Returns `folder` ending with exactly one native separator; a root ("/", "C:\") keeps its own.
std::string withOneSeparator(std::string folder);

/// Where the program keeps its two files. An installed copy keeps them in `userConfigFolder`
/// (created when missing) for every user, root included, so that nothing is ever written beside
/// a packaged executable. A portable copy keeps them beside its executable when that folder lets
/// the program create and replace files there, and otherwise in `userConfigFolder`, seeded once
/// from files shipped beside the executable: a read-only medium would otherwise lose every
/// setting at every close. Without a config folder the program folder is all there is.
std::string chooseProgramFolder(const std::string &executableFolder,
                                const std::string &userConfigFolder,
                                const std::string &installBindir = configuredBindir());

/// The files the main window would read, found without creating, copying, probing or changing
/// anything: the folder chooseProgramFolder would choose, judged by permissions alone, and where
/// the window would first seed a missing file of the config folder from one shipped beside the
/// executable, the shipped one. For a run that only reads, such as the picker alone.
ProgramFiles filesToRead(const std::string &executableFolder, const std::string &userConfigFolder,
                         const std::string &installBindir = configuredBindir());

/// The start-up steps before the main window opens: the program folder and the two file paths,
/// an empty clip format, a clip format file of four empty lines when there is none, and both
/// files made writable where they exist. No step reports a failure; start-up always goes on.
/// The folders are chosen as by chooseProgramFolder.
Module1 startUp(const std::string &executableFolder, const std::string &userConfigFolder,
                const std::string &installBindir = configuredBindir());

} // namespace tintwell::app
