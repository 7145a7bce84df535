#pragma once

// The few file operations that the replacement of a file (filebytes.cpp) is written over, each
// made of the system's own calls: filebytes_posix.cpp or filebytes_windows.cpp, whichever the
// build takes. Each says what its calls did and leaves what to do next to the replacement, so
// the order of the steps (where the file goes, what is checked, the temporary file, the rewrite
// in place, the syncs and the rename) is written once.

#include "persist/filebytes.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tintwell::persist::filecalls {

/// A name as the system's calls take it: the UTF-8 bytes themselves on POSIX, UTF-16 on
/// Windows. A name the system gave back stays in this form, so that it reaches the next call
/// exactly as it came.
using NativePath = std::filesystem::path::string_type;

/// The system's code for a failure (errno, or Windows's last error); 0 for none.
using ErrorCode = std::uint32_t;

/// The system's own words for a failure.
std::string reasonFor(ErrorCode error);

/// Whether the failure is a refusal: no permission for this process, or no new file allowed.
bool isAccessDenied(ErrorCode error);

/// An open file (a descriptor, or a HANDLE), closed when its scope ends unless closed by hand.
class OpenFile
{
public:
    /// Both systems' value for no file.
    static constexpr std::intptr_t kNone = -1;

    OpenFile() = default;
    explicit OpenFile(std::intptr_t handle) : m_handle(handle) { }
    OpenFile(OpenFile &&other) noexcept : m_handle(std::exchange(other.m_handle, kNone)) { }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    OpenFile &operator=(OpenFile &&) = delete;
    ~OpenFile();

    bool valid() const { return m_handle != kNone; }
    std::intptr_t get() const { return m_handle; }

    /// Closes it now: some file systems report a failed write only here. Nothing to report for
    /// a file closed already.
    ErrorCode close();

private:
    std::intptr_t m_handle = kNone;
};

/// Where a replacement of a name writes.
struct Target
{
    /// Where links of our own lead, or the name itself (a missing file, a link not followed).
    NativePath path;
    /// The name is a symbolic link of someone else, which is not followed.
    bool foreignLink = false;
    /// The name cannot be handed to the system at all (on Windows, bytes that are no UTF-8).
    ErrorCode unusable = 0;
};

Target resolveTarget(const std::string &path);

/// The target as the UTF-8 the program hands around.
std::string utf8Of(const NativePath &path);

/// What stands at the target before a replacement, found out without changing anything.
struct ExistingFile
{
    enum class Kind {
        Missing,
        /// A regular file that this process may write.
        Writable,
        /// A folder, a FIFO, a device: never replaced.
        NotRegular,
        /// There is something that may not be replaced, for the reason in error.
        Refused,
    };
    Kind kind = Kind::Missing;
    ErrorCode error = 0;
    /// What the new file takes over from it: on POSIX the permission bits, the owner and the
    /// group; on Windows the hidden and system attributes, in bits.
    std::uint32_t bits = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

ExistingFile inspectExisting(const NativePath &target);

/// Removes the temporary files that replacements of target, killed halfway, left behind; those
/// of another copy's replacement under way stay.
void removeStaleTemporaries(const NativePath &target);

/// A new, exclusive temporary file beside target, named after it for whoever finds one left
/// behind by a crash; it takes over what old hands on. Its name goes to name; on failure the
/// file is not valid and error says why.
OpenFile createTemporary(const NativePath &target, const ExistingFile &old, NativePath &name,
                         ErrorCode &error);

/// Writes the pieces one after another at the file's position; a write that takes nothing is a
/// failure.
ErrorCode writePieces(const OpenFile &file, std::span<const std::string_view> pieces);

/// Brings the file's data to the disk.
ErrorCode syncFile(const OpenFile &file);

/// Gives the temporary file, open as file under name, target's name in one step. On Windows the
/// rename closes it.
ErrorCode renameOver(OpenFile &file, const NativePath &name, const NativePath &target,
                     Durability durability);

/// Removes a temporary file that did not take target's place (closing it first where the
/// system cannot remove an open file).
void removeTemporary(OpenFile &file, const NativePath &name);

/// Makes the rename into target's folder reach the disk, where the system needs a step of its
/// own for that; file is the new file, still open.
ErrorCode syncFolderOf(const NativePath &target, const OpenFile &file);

/// Opens the existing regular file for a rewrite in place: for reading too where allowed, so
/// that its old bytes can be put back.
OpenFile openForRewrite(const NativePath &target, ErrorCode &error);

ErrorCode sizeOf(const OpenFile &file, std::uint64_t &size);

/// The whole content of the open file, read from its start; false when it cannot be read.
bool readAll(const OpenFile &file, std::string &bytes);

/// Writes bytes at the offset, whatever the file's position.
ErrorCode writeAt(const OpenFile &file, std::string_view bytes, std::uint64_t offset);

/// Cuts the file (or makes it longer) to size bytes.
ErrorCode truncate(const OpenFile &file, std::uint64_t size);

} // namespace tintwell::persist::filecalls
