// The replacement of a file, step by step; each step's system calls are in filecalls.h.

#include "persist/filebytes.h"

#include "persist/filecalls.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tintwell::persist {

using namespace filecalls;

namespace {

/// A folder that allows no new file, holding a file that may be written: there is no way to
/// replace it atomically, but the user gave write access to exactly this file, so it is
/// rewritten in place (like QSaveFile's direct-write fallback). A kill at any moment must leave
/// a file that reads as the old content or as the new, never a line of each: the new bytes,
/// padded to the old length (paddedRewrite), go over the old ones in one write, and the file
/// is cut to its new length only once they are on the disk. A write that fails halfway puts the
/// old bytes back.
ErrorCode rewriteInPlace(const NativePath &target, std::span<const std::string_view> pieces,
                         Durability durability)
{
    ErrorCode error = 0;
    OpenFile file = openForRewrite(target, error);
    std::uint64_t oldSize = 0;
    if (!file.valid() || (error = sizeOf(file, oldSize)) != 0)
        return error;
    std::string old;
    const bool oldKnown = readAll(file, old);
    const std::string padded = paddedRewrite(pieces, static_cast<std::size_t>(oldSize));
    std::size_t newSize = 0;
    for (const std::string_view piece : pieces)
        newSize += piece.size();

    if ((error = writeAt(file, padded, 0)) != 0) {
        // Best effort: the failure is reported whether or not the old bytes could be put back.
        [[maybe_unused]] const bool restored =
                oldKnown && writeAt(file, old, 0) == 0 && truncate(file, old.size()) == 0;
        return error;
    }
    const bool synced = durability == Durability::Synced;
    if (synced && (error = syncFile(file)) != 0)
        return error;
    if (padded.size() > newSize) {
        if ((error = truncate(file, newSize)) != 0 || (synced && (error = syncFile(file)) != 0))
            return error;
    }
    return file.close();
}

} // namespace

std::optional<SaveError> replaceFilePieces(const std::string &path,
                                           std::span<const std::string_view> pieces,
                                           Durability durability)
{
    const Target target = resolveTarget(path);
    if (target.unusable != 0)
        return SaveError { path, reasonFor(target.unusable) };
    const auto failure = [&](ErrorCode error) {
        // A link of someone else in a folder that does not let us replace it: say what it is
        // rather than that some permission is missing.
        const bool linkKept = target.foreignLink && isAccessDenied(error);
        return SaveError { path, linkKept ? kForeignLinkReason : reasonFor(error) };
    };

    // A link of someone else counts as missing: the new file takes the link's place. A file the
    // user made read-only stays as it is, although its folder would let a rename replace it.
    ExistingFile old;
    if (!target.foreignLink) {
        old = inspectExisting(target.path);
        if (old.kind == ExistingFile::Kind::NotRegular)
            return SaveError { path, kNotRegularReason };
        if (old.kind == ExistingFile::Kind::Refused)
            return failure(old.error);
    }
    const bool exists = old.kind == ExistingFile::Kind::Writable;

    removeStaleTemporaries(target.path);
    NativePath temporary;
    ErrorCode error = 0;
    OpenFile file = createTemporary(target.path, old, temporary, error);
    if (!file.valid()) {
        if (exists && isAccessDenied(error)) {
            const ErrorCode rewriteError = rewriteInPlace(target.path, pieces, durability);
            return rewriteError == 0 ? std::nullopt : std::optional(failure(rewriteError));
        }
        return failure(error);
    }

    const bool synced = durability == Durability::Synced;
    error = writePieces(file, pieces);
    if (error == 0 && synced)
        error = syncFile(file);
    // Renamed while still open, so that its lock keeps the cleaning up of another copy away
    // until it has its final name.
    if (error == 0)
        error = renameOver(file, temporary, target.path, durability);
    if (error != 0)
        removeTemporary(file, temporary);
    // The new file is in place but may not survive a power cut: a failed save all the same.
    if (error == 0 && synced)
        error = syncFolderOf(target.path, file);
    if (const ErrorCode closed = file.close(); closed != 0 && error == 0)
        error = closed;
    if (error != 0)
        return failure(error);
    return std::nullopt;
}

void removeLeftovers(const std::string &path)
{
    const Target target = resolveTarget(path);
    if (target.unusable == 0)
        removeStaleTemporaries(target.path);
}

std::string replacedFile(const std::string &path)
{
    const Target target = resolveTarget(path);
    return target.unusable == 0 ? utf8Of(target.path) : path;
}

} // namespace tintwell::persist
