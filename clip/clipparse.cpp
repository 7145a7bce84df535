#include "clip/clipparse.h"

#include "core/colorparse.h"

namespace tintwell::clip {

std::optional<core::Rgb> parseClipText(const ClipSettings & /*settings*/, std::string_view /*text*/)
{
    return std::nullopt;
}

std::optional<core::Rgb> pastedColor(const ClipSettings &settings, std::string_view text)
{
    if (const std::optional<core::Rgb> colour = parseClipText(settings, text))
        return colour;
    return core::parseColor(text);
}

} // namespace tintwell::clip
