/*
 * Builds the text of a colour from its three channels and a clip format, and hands it to a
 * clipboard. The base is decided first, and it selects which set of channel texts is used.
 * Composition works on the format's raw bytes, and conversion to displayable UTF-8 comes last,
 * over the whole text. Copying goes through that same conversion, so the clipboard gets what is
 * shown.
 */
#include "clip/cliptext.h"

#include "clip/clipboard.h"
#include "core/hextext.h"
#include "core/utf8text.h"

#include <algorithm>
#include <cctype>

namespace tintwell::clip {

ClipBase clipBase(std::string_view ClipScale)
{
    // Only the ASCII letters D, E and C lower-case to "dec", so an ASCII comparison is exact
    // for any byte text, UTF-8 included.
    constexpr std::string_view decimal = "dec";
    const bool isDecimal = std::ranges::equal(ClipScale, decimal, [](char a, char b) {
        // The casts keep bytes above 127 from reaching std::tolower as negative values, which is
        // undefined. Texts of unequal length never compare equal, so "dec " is hexadecimal.
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
    return isDecimal ? ClipBase::Decimal : ClipBase::Hexadecimal;
}

std::string composeClipText(const ClipSettings &settings, const ChannelTexts &decimal,
                            const ChannelTexts &hexadecimal, core::HexCase hexCase)
{
    const bool isDecimal = clipBase(settings.ClipScale) == ClipBase::Decimal;
    const ChannelTexts &fields = isDecimal ? decimal : hexadecimal;
    std::array<std::string, 3> channels;
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] =
                isDecimal ? std::string(fields[i]) : core::hexDigitsInCase(fields[i], hexCase);
    const auto &format = settings.ClipFormat;

    std::string text;
    // The sum covers all seven pieces: separators ", " around 255, 128 and 0, with no prefix or
    // suffix, give 2 + 2 + 3 + 3 + 1 = 11 bytes.
    text.reserve(format[0].size() + format[1].size() + format[2].size() + format[3].size()
                 + channels[0].size() + channels[1].size() + channels[2].size());
    text.append(format[0]).append(channels[0]);
    text.append(format[1]).append(channels[1]);
    text.append(format[2]).append(channels[2]);
    text.append(format[3]);
    return text;
}

std::string shownClipText(const ClipSettings &settings, const ChannelTexts &decimal,
                          const ChannelTexts &hexadecimal, core::HexCase hexCase)
{
    return core::shownText(composeClipText(settings, decimal, hexadecimal, hexCase));
}

std::string shownClipText(const ClipSettings &settings, const core::Rgb &colour,
                          core::HexCase hexCase)
{
    std::array<std::string, 3> decimal;
    std::array<std::string, 3> hexadecimal;
    for (std::size_t channel = 0; channel < colour.size(); ++channel) {
        decimal[channel] = std::to_string(colour[channel]);
        // The pair is derived from the decimal text, not the number: 128 becomes "128", then "80".
        hexadecimal[channel] = core::HexPairText(decimal[channel]);
    }
    // These views point into the local arrays, which outlive the call; the returned string owns
    // its characters.
    return shownClipText(settings, { decimal[0], decimal[1], decimal[2] },
                         { hexadecimal[0], hexadecimal[1], hexadecimal[2] }, hexCase);
}

void copyText(Clipboard &clipboard, std::string_view text)
{
    // Clearing must come first, since afterwards it would remove the new text too.
    clipboard.clear();
    clipboard.putText(text);
}

void copyClipText(Clipboard &clipboard, const ClipSettings &settings, const ChannelTexts &decimal,
                  const ChannelTexts &hexadecimal, core::HexCase hexCase)
{
    copyText(clipboard, shownClipText(settings, decimal, hexadecimal, hexCase));
}

} // namespace tintwell::clip
