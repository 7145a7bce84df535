#pragma once

#include <array>
#include <string>

namespace tintwell::clip {

/// How "&Clip" writes a colour: the number base and the four texts around the channels.
/// Held once for the whole run and shared by the main window, the Configuration dialog and
/// the settings load and save.
struct ClipSettings
{
    /// Decimal when its lower-case form is exactly "dec"; anything else means hexadecimal.
    std::string ClipScale;
    /// Prefix, separator between red and green, separator between green and blue, suffix.
    std::array<std::string, 4> ClipFormat;
};

} // namespace tintwell::clip
