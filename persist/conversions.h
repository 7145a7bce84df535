#pragma once

// The text forms of the numbers in the settings file; its colours are hexadecimal pairs of
// core/hextext.h. Every conversion that can fail returns
// nothing, so that the load step using it is skipped. None follows the user's locale: a stored
// fraction always uses ".".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::persist {

/// A number as a 32-bit float: optional sign, digits, optional fraction and exponent. Text that
/// is not wholly a number, and a number outside a float's range, give nothing; so do "inf" and
/// "nan", which no position can be.
std::optional<float> toNumber(std::string_view text);

/// A number rounded to the nearest whole number (a half to the even neighbour), if it then lies
/// from 0 to 255.
std::optional<std::uint8_t> toWholeByte(std::string_view text);

/// Rounds to the nearest whole number, a half to the even neighbour (2.5 gives 2, -2.5 gives -2).
double roundHalfEven(double value);

/// The saved pixel position of a window edge: twips rounded, divided by the rounded twips per
/// pixel, truncated toward zero. Nothing when either rounding leaves the 32-bit range or the
/// divisor rounds to 0.
std::optional<std::int32_t> pixelPosition(float twips, float twipsPerPixel);

} // namespace tintwell::persist
