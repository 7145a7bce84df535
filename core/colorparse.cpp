#include "core/colorparse.h"

#include "core/colornames.h"
#include "core/hextext.h"

namespace tintwell::core {

namespace {

bool isCssSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isCssSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isCssSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<Rgb> sixHexDigits(std::string_view digits)
{
    if (digits.size() != 6)
        return std::nullopt;
    Rgb colour {};
    for (std::size_t channel = 0; channel < colour.size(); ++channel) {
        const std::optional<int> value = HexPairValue(digits.substr(channel * 2, 2));
        if (!value)
            return std::nullopt;
        colour[channel] = static_cast<std::int16_t>(*value);
    }
    return colour;
}

} // namespace

std::optional<Rgb> parseColor(std::string_view text)
{
    text = trimmed(text);
    if (text.starts_with('#'))
        return sixHexDigits(text.substr(1));
    if (const std::optional<Rgb> bare = sixHexDigits(text))
        return bare;
    return colorNamed(text);
}

} // namespace tintwell::core
