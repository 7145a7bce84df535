#include "desktop/rules/shotfileremoval.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tintwell::desktop {

namespace {

/// An absolute path without empty, "." or ".." parts, so that its folders are what they read.
bool plainAbsolute(std::string_view path)
{
    if (path.size() < 2 || path.front() != '/' || path.back() == '/')
        return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string_view parentOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos || slash == 0 ? std::string_view()
                                                         : path.substr(0, slash);
}

std::string_view nameOf(std::string_view path)
{
    return path.substr(path.rfind('/') + 1);
}

bool inPlaceOfShots(std::string_view path, const ShotFileExpectation &expected)
{
    const std::string_view parent = parentOf(path);
    // GNOME's portal writes into the pictures folder itself; the document portal gives every
    // file it shares a folder of its own.
    if (!expected.picturesFolder.empty() && parent == expected.picturesFolder)
        return true;
    return !expected.documentsFolder.empty() && !parent.empty()
            && parentOf(parent) == expected.documentsFolder;
}

/// "Screenshot.png", "Screenshot from 2024-05-01 10-00-00.png", "Screenshot_20240501.png".
bool namedAsAShot(std::string_view name)
{
    constexpr std::string_view stem = "Screenshot";
    constexpr std::string_view extension = ".png";
    if (name.size() < stem.size() + extension.size() || !name.starts_with(stem))
        return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

/// No slack for coarse file times: the request time comes from the clock the kernel stamps
/// files with, so a shot written after the request is never stamped before it. A file system
/// that keeps only whole seconds (ext3, FAT's two) stamps a fresh shot before the request, and
/// that shot is left in place: a file too many is the safe side of a file of the user's lost.
bool writtenSince(const ShotFileFacts &file, std::int64_t requestSent)
{
    return file.modified >= requestSent && file.changed >= requestSent
            && (!file.born || *file.born >= requestSent);
}

} // namespace

bool plainShotPath(std::string_view path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (byte < 0x20 || byte == 0x7f)
            return false;
        // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
        const auto next = i + 1 < path.size() ? static_cast<unsigned char>(path[i + 1]) : 0;
        if (byte == 0xc2 && next >= 0x80 && next <= 0x9f)
            return false;
    }
    return true;
}

bool mayRemoveShotFile(const ShotFileFacts &file, const ShotFileExpectation &expected)
{
    return plainShotPath(file.path) && file.decoded && file.regularFile && file.links == 1
            && file.owner == expected.user && writtenSince(file, expected.requestSent)
            && plainAbsolute(file.path) && inPlaceOfShots(file.path, expected)
            && namedAsAShot(nameOf(file.path));
}

} // namespace tintwell::desktop
