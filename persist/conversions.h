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

/// A stored window edge in twips: the stored pixels times the screen's twips per pixel. Nothing
/// when no float holds the product.
std::optional<float> edgeTwips(float pixels, float twipsPerPixel);

/// The pixel position of a window edge to store: its twips divided by the same factor that
/// edgeTwips multiplies by, rounded to the nearest pixel (a half to the even neighbour), so a
/// window nobody moved is stored at the pixel it was loaded at, whatever the factor. Nothing
/// when the factor is not positive or the pixel leaves the 32-bit range.
std::optional<std::int32_t> pixelPosition(float twips, float twipsPerPixel);

} // namespace tintwell::persist
