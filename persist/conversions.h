#pragma once

// The text forms of the values in the settings file. Every conversion that can fail returns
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

/// Two hexadecimal digits, either case, as 0 to 255.
std::optional<std::int16_t> hexPair(std::string_view twoChars);

/// The channel in upper-case hexadecimal, with a "0" in front of a single digit: 10 gives "0A".
/// A negative value is written as its 16-bit pattern (-1 gives "FFFF").
std::string hexChannelText(std::int16_t channel);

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
