#include "persist/conversions.h"

#include "core/channeltext.h"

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
    // A stored position or channel is a plain integer, converted exactly as from_chars would
    // round it, without bringing its floating-point reader into memory at every start.
    if (const std::optional<std::int64_t> whole = core::plainInteger(text))
        return static_cast<Number>(*whole);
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

std::optional<float> edgeTwips(float pixels, float twipsPerPixel)
{
    const float twips = pixels * twipsPerPixel;
    if (!std::isfinite(twips))
        return std::nullopt;
    return twips;
}

std::optional<std::int32_t> pixelPosition(float twips, float twipsPerPixel)
{
    // Dividing by the factor rounded to a whole number would move a window at 7.5 twips per
    // pixel (192 dots per inch) from 100 to 93, 87, 81 over three starts.
    if (!(twipsPerPixel > 0.0F))
        return std::nullopt;
    return roundToInt32(static_cast<double>(twips) / static_cast<double>(twipsPerPixel));
}

} // namespace tintwell::persist
