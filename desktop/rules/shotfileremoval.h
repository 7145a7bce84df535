#pragma once

// The desktop portal answers a screenshot with the name of a file it wrote. Some portals keep
// that file in the user's pictures folder, where it would pile up with every pick; but the name
// comes from outside, and the pictures folder may be the home folder itself. A file is removed
// only when everything known about it says it is the picture this pick asked for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::desktop {

/// What was learnt of the named file through the descriptor it was read from.
struct ShotFileFacts
{
    std::string path; ///< as the portal named it
    bool decoded = false; ///< read as a picture in this pick
    bool regularFile = false;
    std::uint64_t links = 0;
    std::uint32_t owner = 0;
    // Nanoseconds since the epoch.
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    std::optional<std::int64_t> born; ///< where the file system keeps it
};

/// What the file is compared with.
struct ShotFileExpectation
{
    std::uint32_t user = 0;
    /// The clock files are stamped with, read just before the request was sent (ns since the
    /// epoch); see wallClockNow() of the desktop code.
    std::int64_t requestSent = 0;
    std::string picturesFolder; ///< absolute, without a trailing "/"; empty for none
    std::string documentsFolder; ///< the document portal's folder, likewise
};

/// Whether a path the portal named may be opened at all: it holds no control character. A NUL
/// would end the name the system opens and removes before the name these rules read
/// ("Screenshot\0.png" would remove "Screenshot"), and no shot is named with a line end, an
/// escape or any other control (C0, DEL or, in UTF-8, C1).
bool plainShotPath(std::string_view path);

/// Whether the portal's file may be removed: its path is plain, it was decoded as a picture in
/// this pick, is a regular file with one link, belongs to the user, was modified, changed and
/// born no earlier than the request was sent (no margin: a file stamped a nanosecond before is
/// kept), lies directly in the pictures folder or in a folder of its own in the document
/// portal's folder, and is named as portals name their shots ("Screenshot….png").
bool mayRemoveShotFile(const ShotFileFacts &file, const ShotFileExpectation &expected);

} // namespace tintwell::desktop
