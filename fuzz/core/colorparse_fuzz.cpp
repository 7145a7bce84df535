// Arbitrary text read as a colour: a colour read is within 0 to 255 in every channel, and
// written as #RRGGBB it reads back as itself; the same text with spaces around it reads the same.

#include "core/colorparse.h"
#include "core/colortext.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace tintwell::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<Rgb> colour = parseColor(text);
    if (parseColor(" \t" + std::string(text) + "\n") != colour)
        std::abort();
    if (!colour)
        return 0;
    for (const std::int16_t channel : *colour) {
        if (channel < 0 || channel > 255)
            std::abort();
    }
    if (parseColor(colorText(ColorFormat::Hex, *colour)) != colour)
        std::abort();
    return 0;
}
