#pragma once

// Whole-file access for the two small files. Replacement does not edit a file in place where it
// can help it: the new bytes go to a temporary file beside it, which is then renamed over the
// old one, so a crash, a full disk or a failed write leaves either the old file or the new one,
// never a cut one. Only a folder that takes no new file makes a rewrite in place, done so that
// a kill still leaves a file that reads as either (paddedRewrite). Paths are UTF-8 on every
// platform.
//
// What a name may lead to, for reading and for writing alike:
// - A symbolic link is followed only when it belongs to the user running the program (the rule
//   of the kernel's protected_symlinks). A link of anyone else counts as a missing file: a read
//   finds nothing, and a replacement puts a file of ours in the link's place, leaving the file
//   it pointed to untouched.
// - Only a regular file is read or written. A FIFO, a device or a folder of that name is never
//   opened in a way that could block, and counts as a file that cannot be read or written.

#include "persist/saveerror.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tintwell::persist {

enum class Durability {
    /// The new file's data reaches the disk before the rename, the rename itself after it.
    Synced,
    /// Atomic, but the flush is left to the kernel. The program never asks for it: the benchmark
    /// does, for a run of replacements of one file, and the tests hold it to the same rules.
    Deferred,
};

enum class ReadResult {
    Read,
    /// No file of that name (nor the folder it would be in), or a link that is not followed.
    Missing,
    /// There is something, but it cannot be read as a file: no permission, a folder, a FIFO, an
    /// I/O error. Unlike a missing file this must not be taken for an empty one and overwritten.
    Failed,
};

/// What tells one version of a file from the next, for bytes of it kept in memory: which file
/// it is (device and file number), its size, and the times its content and its status last
/// changed. Any write, truncation, change of times or replacement by rename gives a file a new
/// stamp, with one exception that readFileBytes rules out: a change within the same tick of
/// the clock as an earlier one, which the file's times cannot tell apart.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t contentChanged = 0; ///< nanoseconds since the epoch
    std::int64_t statusChanged = 0;

    bool operator==(const FileStamp &) const = default;
};

/// Reads the whole file into bytes (whose capacity is reused). On Missing or Failed, bytes is
/// left empty; on Failed, reason (when given) receives why. When stamp is given it receives the
/// stamp of the version read, but only when that stamp will change with any later write: not
/// for a file whose last change falls in the clock's current tick, nor on a platform whose
/// files carry no such stamp; it is nothing then.
ReadResult readFileBytes(const std::string &path, std::string &bytes, std::string *reason = nullptr,
                         std::optional<FileStamp> *stamp = nullptr);

/// The stamp of the file the path leads to now (links followed as for a read); nothing when
/// there is no regular file to read there or the platform gives no stamp.
std::optional<FileStamp> currentFileStamp(const std::string &path);

/// Replaces the file at path (creating it when missing) by the pieces one after another, written
/// as they are without being joined first; nothing when it succeeded. A
/// sync that fails, of the new file or of its folder after the rename, is a failure too: the
/// new file may not survive a power cut.
/// An existing file keeps its permission bits and, where allowed, its owner. A link of our own
/// is followed and its target replaced, so the link stays a link. Refused, with nothing
/// changed, when the existing file may not be written by this process or its folder does not
/// allow a new file (a folder that takes no new file but holds a file that may be written gets
/// that file rewritten in place). Temporary files that an earlier, killed replacement of the same
/// file left behind are removed first.
std::optional<SaveError> replaceFilePieces(const std::string &path,
                                           std::span<const std::string_view> pieces,
                                           Durability durability = Durability::Synced);

/// replaceFilePieces with the new bytes in one piece.
inline std::optional<SaveError> replaceFileBytes(const std::string &path, std::string_view bytes,
                                                 Durability durability = Durability::Synced)
{
    return replaceFilePieces(path, std::span(&bytes, 1), durability);
}

/// What a rewrite in place first puts over an old file of oldSize bytes: the new bytes, followed
/// by spaces up to the old length, so that no old byte is left after them; the file is cut to
/// the new length only once these are on the disk. A rewrite killed in between leaves the new
/// content followed by spaces, which both files' readers ignore: after the last line end of
/// twl.ini they are a blank line (or blanks after its last value), after the four lines of
/// twl.dat a fifth line, which is not read.
inline std::string paddedRewrite(std::span<const std::string_view> pieces, std::size_t oldSize)
{
    std::string padded;
    for (const std::string_view piece : pieces)
        padded.append(piece);
    if (padded.size() < oldSize)
        padded.append(oldSize - padded.size(), ' ');
    return padded;
}

inline std::string paddedRewrite(std::string_view bytes, std::size_t oldSize)
{
    return paddedRewrite(std::span(&bytes, 1), oldSize);
}

/// For a save that finds the file holding its bytes already: they must be on the disk as after
/// a replacement, or a retry after a sync that failed would pass for a save. Nothing when they
/// are (or the file is missing), otherwise the file and the system's reason.
std::optional<SaveError> syncUnchangedFile(const std::string &path);

/// Removes the temporary files that replacements of the file at path, killed halfway, left
/// behind (as replaceFileBytes does first); for a save that finds nothing to write.
void removeLeftovers(const std::string &path);

/// The file a replacement of path writes to: where links of our own lead, or path itself (a
/// missing file, a link that is not followed). The saves' lock lives beside it (savelock.h).
std::string replacedFile(const std::string &path);

/// What start-up needs to know of a name, found out without changing anything.
struct FileCheck
{
    /// A regular file, named directly or through links of our own.
    bool present = false;
    /// This process may write it as it is now.
    bool writable = false;
    /// makeWritable would let this process write it: a file of ours, named directly.
    bool canMakeWritable = false;
};

FileCheck checkFile(const std::string &path);

/// Lets the owner write a regular file of ours named directly: adds u+w (on Windows, sets the
/// attributes to normal). A file reached through a link, a file of anyone else and anything
/// that is not a regular file keep their mode.
void makeWritable(const std::string &path);

/// Our words for the two failures the system has no text for.
inline constexpr const char *kForeignLinkReason =
        "it is a symbolic link of another user, which is not followed";
inline constexpr const char *kNotRegularReason = "it is not a regular file";

} // namespace tintwell::persist
