#pragma once

// Every hexadecimal text of the program, written and read by one set of rules: upper-case
// digits A to F when written (lower case where the user asks for it in the colour texts),
// either case when read.

#include "core/rgb.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::core {

/// The case of the digits A to F in a colour's text; the fields always write upper case.
enum class HexCase { Upper, Lower };

/// The upper-case hexadecimal digits of a value, no leading zeros, but at least `minDigits`
/// (padded with zeros on the left): 171 gives AB, 10 with two digits gives 0A.
std::string upperHexDigits(std::uint64_t value, std::size_t minDigits = 1);

/// A hexadecimal field's text for a decimal field's text in normal form: two digits, 0 gives 00,
/// 171 gives AB. A number outside 0 to 255, reachable only with other bounds, gives all of its
/// digits, with a minus sign in front when negative.
std::string HexPairText(std::string_view decimalText);

/// The value of exactly two hexadecimal digits of either case, the first the high one; nothing
/// for any other text (GZ, 0G, -1, a single digit, three digits).
std::optional<int> HexPairValue(std::string_view pair);

/// A channel as the settings file writes it: upper-case digits, at least two (10 gives 0A); a
/// negative value, which no slot holds, is written as its 16-bit pattern (-1 gives FFFF).
std::string hexChannelText(std::int16_t channel);

/// The three hexadecimal field texts (red, green, blue) that the screen picker writes for a
/// packed colour red + 256 x green + 65536 x blue: the colour's digits padded on the left with
/// zeros to six, of which the last six read BBGGRR.
std::array<std::string, 3> PickDigits(std::uint32_t packed);

/// The text with A to F made lower case when `hexCase` is Lower; every other byte unchanged.
std::string hexDigitsInCase(std::string_view digits, HexCase hexCase);

/// A colour as the web writes it: `#` and two digits per channel, #FF8000 (#ff8000 in lower
/// case).
std::string hexColorText(const Rgb &colour, HexCase hexCase = HexCase::Upper);

} // namespace tintwell::core
