#pragma once

#include <array>
#include <cstdint>

namespace tintwell::core {

/// A colour as its red, green and blue channels, in that order, each 0 to 255 in normal form.
/// The slots, the user palette and the settings file all hold colours in this one type.
using Rgb = std::array<std::int16_t, 3>;

} // namespace tintwell::core
