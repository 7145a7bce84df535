// A clip format and a pasted text, both arbitrary (six lines: the scale, the prefix, the two
// separators, the suffix, then the text): a colour read is within 0 to 255, and the text "&Clip"
// composes for it in that format reads as that colour or, split in several ways, as none.

#include "clip/clipparse.h"
#include "clip/cliptext.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace tintwell;

namespace {

/// The text up to the next line end, taken off the front of `bytes`.
std::string nextLine(std::string_view &bytes)
{
    const std::size_t end = bytes.find('\n');
    std::string line(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    clip::ClipSettings settings;
    settings.ClipScale = nextLine(bytes);
    for (std::string &piece : settings.ClipFormat)
        piece = nextLine(bytes);

    const std::optional<core::Rgb> colour = clip::parseClipText(settings, bytes);
    const std::optional<core::Rgb> pasted = clip::pastedColor(settings, bytes);
    if (colour && pasted != colour)
        std::abort();
    if (!colour)
        return 0;
    for (const std::int16_t channel : *colour) {
        if (channel < 0 || channel > 255)
            std::abort();
    }
    for (const core::HexCase hexCase : { core::HexCase::Upper, core::HexCase::Lower }) {
        const std::optional<core::Rgb> again =
                clip::parseClipText(settings, clip::shownClipText(settings, *colour, hexCase));
        if (again && again != colour)
            std::abort();
    }
    return 0;
}
