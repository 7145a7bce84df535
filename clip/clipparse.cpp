#include "clip/clipparse.h"

#include "clip/cliptext.h"
#include "core/colorparse.h"
#include "core/hextext.h"
#include "core/utf8text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace tintwell::clip {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view withoutLeadingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The lengths a channel at the start of `text` may have, with its value for each.
std::vector<std::pair<std::size_t, int>> channelsAtStart(std::string_view text, ClipBase base)
{
    std::vector<std::pair<std::size_t, int>> channels;
    if (base == ClipBase::Hexadecimal) {
        if (const std::optional<int> value = core::HexPairValue(text.substr(0, 2)))
            channels.emplace_back(2, *value);
        return channels;
    }
    int value = 0;
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const char digit = text[length - 1];
        if (digit < '0' || digit > '9')
            break;
        value = value * 10 + (digit - '0');
        if (value > 255)
            break;
        channels.emplace_back(length, value);
    }
    return channels;
}

/// Every colour that `text` reads as, the channels from `channel` on, each followed by its
/// piece of the format (the separators, then the suffix).
void collectColors(std::string_view text, std::size_t channel,
                   const std::array<std::string, 3> &followers, ClipBase base, core::Rgb &colour,
                   std::vector<core::Rgb> &found)
{
    for (const auto &[length, value] : channelsAtStart(text, base)) {
        const std::string_view rest = text.substr(length);
        const std::string &follower = followers[channel];
        if (!rest.starts_with(follower))
            continue;
        colour[channel] = static_cast<std::int16_t>(value);
        const std::string_view after = rest.substr(follower.size());
        if (channel + 1 < colour.size())
            collectColors(after, channel + 1, followers, base, colour, found);
        else if (after.empty() && std::ranges::find(found, colour) == found.end())
            found.push_back(colour);
    }
}

} // namespace

std::optional<core::Rgb> parseClipText(const ClipSettings &settings, std::string_view text)
{
    // The clipboard holds the format's pieces as the user sees them, so they are compared so.
    const auto &format = settings.ClipFormat;
    const std::string prefix(withoutLeadingBlanks(core::shownText(format[0])));
    const std::string suffix(withoutTrailingBlanks(core::shownText(format[3])));
    const std::array<std::string, 3> followers { core::shownText(format[1]),
                                                 core::shownText(format[2]), suffix };

    // Decimal channels of one to three digits with nothing between them read in several ways or
    // mistake a lone number for a colour (255 as 2, 5, 5), so such a format reads nothing.
    const ClipBase base = clipBase(settings.ClipScale);
    if (base == ClipBase::Decimal && (followers[0].empty() || followers[1].empty()))
        return std::nullopt;

    text = withoutTrailingBlanks(withoutLeadingBlanks(text));
    if (!text.starts_with(prefix))
        return std::nullopt;
    text.remove_prefix(prefix.size());

    core::Rgb colour {};
    std::vector<core::Rgb> found;
    collectColors(text, 0, followers, base, colour, found);
    if (found.size() != 1)
        return std::nullopt;
    return found.front();
}

std::optional<core::Rgb> pastedColor(const ClipSettings &settings, std::string_view text)
{
    if (const std::optional<core::Rgb> colour = parseClipText(settings, text))
        return colour;
    return core::parseColor(text);
}

} // namespace tintwell::clip
