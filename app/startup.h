#pragma once

#include "app/module1.h"

#include <string>

namespace tintwell::app {

/// Returns `folder` ending with exactly one native separator; a root ("/", "C:\") keeps its own.
std::string withOneSeparator(std::string folder);

/// Where the program may keep its two files: the folder of the executable when it lets the
/// program create and replace files there, otherwise `userConfigFolder` (created when missing).
/// A read-only or foreign program folder (an installed copy, a read-only medium) would otherwise
/// lose every setting at every close.
std::string chooseProgramFolder(const std::string &executableFolder,
                                const std::string &userConfigFolder);

/// The start-up steps before the main window opens: the program folder and the two file paths,
/// an empty clip format, a clip format file of four empty lines when there is none, and both
/// files made writable where they exist. No step reports a failure; start-up always goes on.
Module1 startUp(const std::string &executableFolder, const std::string &userConfigFolder);

} // namespace tintwell::app
