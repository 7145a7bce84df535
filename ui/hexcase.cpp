/*
 * Puts hexadecimal digits in lower case on request. A colour's channels first become decimal
 * strings, core::HexPairText makes the hexadecimal texts from those, and the overload taking
 * channel texts recases them before clip::shownClipText puts the whole together. That order keeps
 * the letters of the user's own prefix or suffix out of reach.
 */
#include "ui/hexcase.h"

#include "core/hextext.h"

#include <array>
#include <cstddef>

namespace tintwell::ui {

std::string inHexCase(std::string text, bool lower)
{
    // Without `lower` the text comes back as it was: digits already in lower case are not raised.
    if (lower) {
        for (char &c : text) {
            // Letters past F stay as they are, so "0XFF" becomes "0Xff".
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string clipTextInCase(const clip::ClipSettings &clip, const clip::ChannelTexts &decimal,
                           const clip::ChannelTexts &hexadecimal, bool lower)
{
    std::array<std::string, 3> cased;
    for (std::size_t channel = 0; channel < cased.size(); ++channel)
        cased[channel] = inHexCase(std::string(hexadecimal[channel]), lower);
    return clip::shownClipText(clip, decimal, { cased[0], cased[1], cased[2] });
}

std::string clipTextInCase(const clip::ClipSettings &clip, const core::Rgb &colour, bool lower)
{
    std::array<std::string, 3> decimal;
    std::array<std::string, 3> hexadecimal;
    for (std::size_t channel = 0; channel < colour.size(); ++channel) {
        decimal[channel] = std::to_string(colour[channel]);
        hexadecimal[channel] = core::HexPairText(decimal[channel]);
    }
    return clipTextInCase(clip, { decimal[0], decimal[1], decimal[2] },
                          { hexadecimal[0], hexadecimal[1], hexadecimal[2] }, lower);
}

std::string colorTextInCase(core::ColorFormat format, const core::Rgb &colour, bool lower)
{
    // Only #RRGGBB holds hexadecimal digits; the other forms hold letters that are not digits.
    std::string text = core::colorText(format, colour);
    return format == core::ColorFormat::Hex ? inHexCase(std::move(text), lower) : text;
}

} // namespace tintwell::ui
