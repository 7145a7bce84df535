/*
 * Turns numbers into hexadecimal text and back. The writers build on one digit routine that yields
 * upper case; lower case is applied afterwards, to a finished colour text only. Reading goes
 * through a single-digit lookup whose negative result marks a bad character.
 */
#include "core/hextext.h"

#include "core/channeltext.h"

#include <charconv>

namespace tintwell::core {

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string upperHexDigits(std::uint64_t value, std::size_t minDigits)
{
    std::array<char, 16> digits {};
    // Sixteen characters hold any 64-bit value, so the conversion cannot run out of room; it
    // writes lower-case letters, hence the loop below.
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
    std::string text(digits.data(), written.ptr);
    for (char &c : text) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    if (text.size() < minDigits)
        text.insert(0, minDigits - text.size(), '0');
    return text;
}

std::string HexPairText(std::string_view decimalText)
{
    const std::int64_t value = wholeNumberOf(decimalText);
    // Negating in unsigned arithmetic keeps the lowest 64-bit value from overflowing; -10 becomes
    // magnitude 10 and gives -0A.
    const std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return (value < 0 ? "-" : "") + upperHexDigits(magnitude, 2);
}

std::optional<int> HexPairValue(std::string_view pair)
{
    if (pair.size() != 2)
        return std::nullopt;
    const int high = hexDigitValue(pair[0]);
    const int low = hexDigitValue(pair[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

std::string hexChannelText(std::int16_t channel)
{
    // Without the 16-bit cast, a negative channel would widen to sixteen digits.
    return upperHexDigits(static_cast<std::uint16_t>(channel), 2);
}

std::array<std::string, 3> PickDigits(std::uint32_t packed)
{
    const std::string digits = upperHexDigits(packed, 6);
    // Digit i counts from the end: red is digits 1 and 0, green 3 and 2, blue 5 and 4.
    const auto pair = [&digits](std::size_t high) {
        // For packed 33023 the digits are 0080FF: pair(1) starts at index 4 and gives FF, pair(3)
        // gives 80, pair(5) gives 00.
        return digits.substr(digits.size() - 1 - high, 2);
    };
    return { pair(1), pair(3), pair(5) };
}

std::string hexDigitsInCase(std::string_view digits, HexCase hexCase)
{
    std::string text(digits);
    if (hexCase == HexCase::Lower) {
        for (char &c : text) {
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string hexColorText(const Rgb &colour, HexCase hexCase)
{
    std::string text = "#";
    // The cast keeps the low eight bits, so each channel adds exactly two digits; 256 would give
    // 00.
    for (const std::int16_t channel : colour)
        text += upperHexDigits(static_cast<std::uint8_t>(channel), 2);
    return hexDigitsInCase(text, hexCase);
}

} // namespace tintwell::core
