#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::core {

class TextBox;

/// The value of a text that is nothing but an optional sign and 1 to 15 decimal digits, which
/// every number type holds exactly or rounds correctly; anything else gives nothing. A minus zero
/// gives 0.
std::optional<std::int64_t> plainInteger(std::string_view text);

/// The lenient number reading of the channel fields. Spaces, tabs and line feeds are dropped
/// wherever they stand; the rest is read from its start for as long as it forms
/// [sign] digits [. digits] [E [sign] digits] (E in either case, only the full stop as the
/// decimal point, whatever the locale); everything after is ignored, and no digit gives 0.
/// Anything else is not a number of this grammar: "&H10", "inf" and "nan" give 0, "0x1F" gives 0.
/// A number beyond the range of a double gives an infinity of its sign; one too close to zero
/// gives zero.
double ReadNumber(std::string_view text);

/// The integer text of a whole number: digits, a minus sign when negative, no leading zeros.
std::string integerText(std::int64_t value);

/// The integer text of a number truncated toward zero (12.9 and 12.1 give 12, -3.5 gives -3).
/// Every digit is written out, so the text reads back as exactly the truncated number; an
/// infinity is written as the largest finite double of its sign, so it still ends beyond any
/// bound; NaN gives 0.
std::string truncatedText(double value);

/// The whole number of a text as the fields read it (ReadNumber, truncated toward zero),
/// saturated into 64 bits; NaN gives 0.
std::int64_t wholeNumberOf(std::string_view text);

/// The same, saturated into the range of a 16-bit channel value.
std::int16_t channelValueOf(std::string_view text);

/// The same, saturated into the range of an int: how a slider takes its field's number.
int integerOf(std::string_view text);

/// Normalises a decimal field in place: its text becomes the integer text of its number,
/// truncated, and then the bound it passes, if any (equal to a bound is within). Each of these
/// assignments raises the field's change handler when it changes the text.
void ClampText(TextBox &field, int min, int max);

} // namespace tintwell::core
