#include "core/channeltext.h"

#include "core/textbox.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace tintwell::core {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

/// Reads the characters of a text one by one, passing over the blanks ReadNumber ignores.
class BlankSkippingReader
{
public:
    explicit BlankSkippingReader(std::string_view text) : m_text(text) { }

    /// The next character that is not a blank, or -1 at the end.
    int peek()
    {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
        return m_at < m_text.size() ? static_cast<unsigned char>(m_text[m_at]) : -1;
    }
    void next() { ++m_at; }
    std::size_t position() const { return m_at; }
    void rewind(std::size_t position) { m_at = position; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::int64_t saturatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<std::int64_t> plainInteger(std::string_view text)
{
    const bool signed_ = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::string_view digits = signed_ ? text.substr(1) : text;
    // 15 digits stay exact in a double and far from overflowing 64 bits.
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char digit : digits) {
        if (!isDigit(static_cast<unsigned char>(digit)))
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return signed_ && text[0] == '-' ? -value : value;
}

double ReadNumber(std::string_view text)
{
    // The texts the cascade reads again and again are plain integers; they need no gathering.
    if (const std::optional<std::int64_t> plain = plainInteger(text))
        return static_cast<double>(*plain);

    // The number is gathered in the one form std::from_chars reads, which is correctly rounded and
    // ignores the locale: [-]digits[.digits][e[-]digits].
    BlankSkippingReader reader(text);
    std::string number;
    bool negative = false;
    if (reader.peek() == '+' || reader.peek() == '-') {
        negative = reader.peek() == '-';
        if (negative)
            number += '-';
        reader.next();
    }

    bool anyDigit = false;
    int significantIntegerDigits = 0; // of the integer part, leading zeros left out
    int fractionLeadingZeros = 0; // zeros right after the point, while the integer part is 0
    bool nonZeroSeen = false;
    while (isDigit(reader.peek())) {
        const char digit = static_cast<char>(reader.peek());
        nonZeroSeen = nonZeroSeen || digit != '0';
        if (nonZeroSeen)
            ++significantIntegerDigits;
        number += digit;
        anyDigit = true;
        reader.next();
    }
    if (!anyDigit)
        number += '0';
    if (reader.peek() == '.') {
        reader.next();
        number += '.';
        while (isDigit(reader.peek())) {
            const char digit = static_cast<char>(reader.peek());
            if (!nonZeroSeen && digit == '0')
                ++fractionLeadingZeros;
            nonZeroSeen = nonZeroSeen || digit != '0';
            number += digit;
            anyDigit = true;
            reader.next();
        }
    }
    if (!anyDigit)
        return 0.0;

    // An exponent counts only with at least one digit ("1e" and "1e+" read as 1). It is capped
    // beyond where the digits could still bring the number back into range, so that a long run
    // of exponent digits can neither overflow nor change the result.
    std::int64_t exponent = 0;
    const std::size_t beforeExponent = reader.position();
    if (reader.peek() == 'e' || reader.peek() == 'E') {
        reader.next();
        bool negativeExponent = false;
        if (reader.peek() == '+' || reader.peek() == '-') {
            negativeExponent = reader.peek() == '-';
            reader.next();
        }
        const auto cap = static_cast<std::int64_t>(text.size()) + 400;
        bool exponentDigit = false;
        while (isDigit(reader.peek())) {
            exponent = std::min(exponent * 10 + (reader.peek() - '0'), cap);
            exponentDigit = true;
            reader.next();
        }
        if (!exponentDigit) {
            exponent = 0;
            reader.rewind(beforeExponent);
        } else if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (exponent != 0) {
        std::array<char, 24> digits {};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), exponent);
        number += 'e';
        number.append(digits.data(), written.ptr);
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        const std::int64_t magnitude =
                (significantIntegerDigits > 0 ? significantIntegerDigits : -fractionLeadingZeros)
                + exponent;
        const double limit = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -limit : limit;
    }
    return value;
}

std::string integerText(std::int64_t value)
{
    std::array<char, 24> digits {};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return std::string(digits.data(), written.ptr);
}

std::string truncatedText(double value)
{
    if (std::isnan(value))
        return "0";
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);
    const double whole = std::trunc(value);
    if (std::fabs(whole) < 9.0e18)
        return integerText(static_cast<std::int64_t>(whole));
    // Beyond 64 bits: every digit of the double, which reads back as the same double.
    std::array<char, 400> digits {};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), whole,
                                       std::chars_format::fixed);
    return std::string(digits.data(), written.ptr);
}

std::int64_t wholeNumberOf(std::string_view text)
{
    return saturatedInt64(ReadNumber(text));
}

std::int16_t channelValueOf(std::string_view text)
{
    const std::int64_t value = wholeNumberOf(text);
    return static_cast<std::int16_t>(
            std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max()));
}

int integerOf(std::string_view text)
{
    const std::int64_t value = wholeNumberOf(text);
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void ClampText(TextBox &field, int min, int max)
{
    field.setText(truncatedText(ReadNumber(field.Text())));
    // Read again: the change raised above may have rewritten the field.
    const double value = ReadNumber(field.Text());
    if (value > max)
        field.setText(integerText(max));
    else if (value < min)
        field.setText(integerText(min));
}

} // namespace tintwell::core
