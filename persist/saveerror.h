#pragma once

#include <string>

namespace tintwell::persist {

/// Why a file could not be saved, in words the user can act on.
struct SaveError
{
    /// The file as the program names it.
    std::string path;
    /// The system's own text for the failure ("No space left on device", "Permission denied"),
    /// or ours where the system has none: a link that is not followed, a name that is no file.
    std::string reason;

    bool operator==(const SaveError &) const = default;
};

} // namespace tintwell::persist
