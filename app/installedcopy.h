#pragma once

// Which copies of the program are installed ones: they keep their files in the user's config
// folder, whoever runs them, and never write beside their executable.

#include <string>

namespace tintwell::app {

/// The folder the build installs the executable to (CMake's configured bindir).
std::string configuredBindir();

/// True for a copy that an install or a package put in place: its folder, as given or with its
/// links resolved, is `installBindir` or lies in one of the system's own trees (/usr, /opt, /bin,
/// /sbin, /lib and those of snap, flatpak, Nix and Guix; on Windows the Program Files folders
/// and WindowsApps). Anything else is a portable copy: a folder in a home, on a USB stick, a
/// build folder. Whole path components are compared.
bool isInstalledCopy(const std::string &executableFolder,
                     const std::string &installBindir = configuredBindir());

} // namespace tintwell::app
