#include "persist/conversions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tintwell::persist {

namespace {

// from_chars takes no leading "+", and it reads "inf" and "nan", which are no stored number.
template<typename Number>
std::optional<Number> parseNumber(std::string_view text)
{
    std::size_t start = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    else if (!text.empty() && text.front() == '-')
        start = 1;
    if (start >= text.size()
        || !(std::isdigit(static_cast<unsigned char>(text[start])) != 0 || text[start] == '.'))
        return std::nullopt;
    Number value {};
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> roundToInt32(double value)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()
          && rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

} // namespace

std::optional<float> toNumber(std::string_view text)
{
    return parseNumber<float>(text);
}

std::optional<std::uint8_t> toWholeByte(std::string_view text)
{
    const std::optional<double> value = parseNumber<double>(text);
    if (!value)
        return std::nullopt;
    const double rounded = roundHalfEven(*value);
    if (rounded < 0.0 || rounded > 255.0)
        return std::nullopt;
    return static_cast<std::uint8_t>(rounded);
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::optional<std::int32_t> pixelPosition(float twips, float twipsPerPixel)
{
    const std::optional<std::int32_t> dividend = roundToInt32(twips);
    const std::optional<std::int32_t> divisor = roundToInt32(twipsPerPixel);
    if (!dividend || !divisor || *divisor == 0)
        return std::nullopt;
    // The one quotient that leaves the range.
    if (*dividend == std::numeric_limits<std::int32_t>::min() && *divisor == -1)
        return std::nullopt;
    return *dividend / *divisor;
}

} // namespace tintwell::persist
