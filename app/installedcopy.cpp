#include "app/installedcopy.h"

#include "app/pathseparator.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#    include <filesystem>
#    include <system_error>
#    include <windows.h>
// After windows.h, which they need.
#    include <knownfolders.h>
#    include <shlobj.h>
#endif

#ifndef TINTWELL_INSTALL_BINDIR
#    error "TINTWELL_INSTALL_BINDIR names the folder the build installs the executable to"
#endif

namespace tintwell::app {

namespace {

/// A folder as a list of names to compare: separators collapsed, "." dropped, ".." taking back
/// the name before it. An absolute path starts with an empty name (POSIX) or with its drive
/// (Windows, where the names are in lower case, as the file system ignores case).
using Components = std::vector<std::string>;

Components componentsOf(std::string_view path)
{
    Components names;
    if (!path.empty() && isSeparator(path.front()))
        names.emplace_back();
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        std::string name(path.substr(start, end - start));
        start = end + 1;
#ifdef _WIN32
        std::transform(name.begin(), name.end(), name.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
#endif
        if (name.empty() || name == ".")
            continue;
        const bool atRoot =
                names.size() == 1 && (names.front().empty() || names.front().ends_with(':'));
        if (name == ".." && !names.empty() && names.back() != "..") {
            if (!atRoot)
                names.pop_back();
            continue;
        }
        names.push_back(std::move(name));
    }
    return names;
}

/// The folder with every link on its way resolved, where it exists.
std::optional<std::string> resolved(const std::string &folder)
{
#ifdef _WIN32
    std::error_code failed;
    const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
    const std::u8string text = std::filesystem::canonical(path, failed).u8string();
    if (failed)
        return std::nullopt;
    return std::string(text.begin(), text.end());
#else
    char *real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return std::nullopt;
    std::string text(real);
    std::free(real);
    return text;
#endif
}

/// A folder as written and, where that differs, as its links resolve (a merged /usr makes
/// /bin a link to /usr/bin).
std::vector<Components> placesOf(const std::string &folder)
{
    std::vector<Components> places;
    if (folder.empty())
        return places;
    places.push_back(componentsOf(folder));
    if (const std::optional<std::string> real = resolved(folder)) {
        Components names = componentsOf(*real);
        if (names != places.front())
            places.push_back(std::move(names));
    }
    return places;
}

#ifdef _WIN32
std::string utf8Of(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

std::string knownFolder(REFKNOWNFOLDERID id)
{
    wchar_t *path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = utf8Of(path);
    CoTaskMemFree(path);
    return folder;
}
#endif

/// The trees that only installers and package managers put programs into.
std::vector<std::string> systemTrees()
{
#ifdef _WIN32
    return { knownFolder(FOLDERID_ProgramFiles), knownFolder(FOLDERID_ProgramFilesX86),
             knownFolder(FOLDERID_ProgramFilesX64) };
#else
    // /app is where flatpak mounts an application, /snap, /nix/store and /gnu/store hold
    // the packages of snapd, Nix and Guix; Fedora keeps snaps below /var/lib/snapd/snap.
    return { "/usr",
             "/opt",
             "/bin",
             "/sbin",
             "/lib",
             "/snap",
             "/var/lib/snapd/snap",
             "/app",
             "/var/lib/flatpak",
             "/nix/store",
             "/gnu/store" };
#endif
}

bool liesIn(const Components &folder, const Components &tree)
{
    // A tree is absolute and more than a root: "/" or "C:" alone would take in everything.
    return tree.size() >= 2 && tree.size() <= folder.size()
            && std::equal(tree.begin(), tree.end(), folder.begin());
}

/// An MSIX package is unpacked into a WindowsApps folder at the root of a drive (the system
/// drive's lies in Program Files).
bool isPackageFolder([[maybe_unused]] const Components &folder)
{
#ifdef _WIN32
    return folder.size() >= 2 && folder[0].size() == 2 && folder[0][1] == ':'
            && folder[1] == "windowsapps";
#else
    return false;
#endif
}

} // namespace

std::string configuredBindir()
{
    return TINTWELL_INSTALL_BINDIR;
}

bool isInstalledCopy(const std::string &executableFolder, const std::string &installBindir)
{
    const std::vector<Components> bindirs = placesOf(installBindir);
    std::vector<Components> trees;
    for (const std::string &tree : systemTrees())
        for (Components &place : placesOf(tree))
            trees.push_back(std::move(place));

    for (const Components &folder : placesOf(executableFolder)) {
        if (std::find(bindirs.begin(), bindirs.end(), folder) != bindirs.end()
            || isPackageFolder(folder))
            return true;
        for (const Components &tree : trees)
            if (liesIn(folder, tree))
                return true;
    }
    return false;
}

} // namespace tintwell::app
