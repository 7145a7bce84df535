#pragma once

// Whole-file access for the two small files. Replacement never edits a file in place: the new
// bytes go to a temporary file beside it, which is then renamed over the old one, so a crash,
// a full disk or a failed write leaves either the old file or the new one, never a cut one.
// Paths are UTF-8 on every platform.

#include <string>
#include <string_view>

namespace tintwell::persist {

enum class Durability {
    /// The new file's data reaches the disk before the rename, the rename itself after it.
    Synced,
    /// Atomic, but the flush is left to the kernel until syncFile() is called; for a run of
    /// replacements of one file that needs to be durable only at its end.
    Deferred,
};

enum class ReadResult {
    Read,
    /// No file of that name (nor the folder it would be in).
    Missing,
    /// There is something, but it cannot be read as a file: no permission, a directory, an I/O
    /// error. Unlike a missing file this must not be taken for an empty one and overwritten.
    Failed,
};

/// Reads the whole file into bytes (whose capacity is reused). On Missing or Failed, bytes is
/// left empty.
ReadResult readFileBytes(const std::string &path, std::string &bytes);

/// Replaces the file at path (creating it when missing) by bytes. An existing file keeps its
/// permission bits and, where allowed, its owner. A symbolic link is followed and its target
/// replaced, so the link stays a link. Refused, with nothing changed, when the existing file
/// may not be written by this process or its folder does not allow a new file.
bool replaceFileBytes(const std::string &path, std::string_view bytes,
                      Durability durability = Durability::Synced);

/// Flushes the file's data and its folder's entries to the disk.
bool syncFile(const std::string &path);

} // namespace tintwell::persist
