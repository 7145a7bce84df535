#pragma once

// What start-up asks of names and folders before it chooses where the two files live, each
// answered by the system's own calls (folders_posix.cpp or folders_windows.cpp, whichever the
// build takes). Names are UTF-8 on every platform, as elsewhere; a folder's name ends with a
// separator.

#include <string>

namespace tintwell::persist {

/// Anything at all of that name, a link not followed: a dangling link or a folder counts too.
bool nameTaken(const std::string &path);

/// Creates the folder and those it is in, where missing; true when the folder is there. A
/// folder on the way that is there already may refuse a new entry and still hold the one wanted.
bool createFolders(const std::string &folder);

/// Makes the folder the current directory, where it can be entered.
void enterFolder(const std::string &folder);

/// Whether a new file can be created in the folder: one is created, exclusively, and removed
/// again. An actual attempt, not a look at permission bits: root ignores the bits, while a
/// read-only mount or an immutable folder binds root too.
bool canCreateFileIn(const std::string &folder);

/// What canCreateFileIn finds, judged without creating anything: the system's own access check
/// for a new entry in the folder, which, unlike the permission bits, also knows root's powers, a
/// read-only mount and an immutable folder.
bool mayCreateFileIn(const std::string &folder);

} // namespace tintwell::persist
