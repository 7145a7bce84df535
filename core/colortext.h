#pragma once

// A colour written as CSS Color 4 writes it, for pasting into a style sheet, and the names by
// which the command line asks for each form. For FF8000:
//
//   hex    #FF8000
//   rgb    rgb(255 128 0)
//   hsl    hsl(30 100% 50%)
//   hsv    hsv(30, 100%, 100%)      (not CSS: written as colour pickers commonly write it)
//   oklch  oklch(73.2% 0.186 53)
//   name   darkorange               (the nearest named colour, core/colornames.h)
//
// Rounding, the same in every form: to the nearest, halves away from zero; hue and
// percentages of HSL and HSV to whole numbers, OKLCH's lightness to a tenth of a percent, its
// chroma to three decimals, its hue to a whole degree. A hue that rounds to 360 is written 0,
// and so is the hue of a colour whose written saturation or chroma is 0 (a grey has none).
// Trailing zeros of a decimal are left out (0.18, not 0.180).

#include "core/hextext.h"
#include "core/rgb.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tintwell::core {

enum class ColorFormat { Hex, Rgb, Hsl, Hsv, Oklch, Name };

/// Every form, in the order --help lists them.
inline constexpr std::array kColorFormats = { ColorFormat::Hex,   ColorFormat::Rgb,
                                              ColorFormat::Hsl,   ColorFormat::Hsv,
                                              ColorFormat::Oklch, ColorFormat::Name };

/// The form's name on the command line: "hex", "rgb", "hsl", "hsv", "oklch", "name".
std::string_view colorFormatName(ColorFormat format);
/// The form of that name, exactly as colorFormatName writes it; nothing for any other text.
std::optional<ColorFormat> colorFormatNamed(std::string_view name);

/// The whole numbers the hsl and hsv forms write: hue in degrees (0 to 359, a hue that rounds to
/// 360 being 0), saturation and lightness or value in percent, each rounded from the exact value
/// (the channels are integers, so a half is known to be one). The forms write the hue of a
/// colour whose saturation is 0% as 0.
struct WholeHsl
{
    long long hue = 0;
    long long saturation = 0;
    long long lightness = 0;
};
struct WholeHsv
{
    long long hue = 0;
    long long saturation = 0;
    long long value = 0;
};
WholeHsl wholeHsl(const Rgb &colour);
WholeHsv wholeHsv(const Rgb &colour);

/// The colour written in that form; `hexCase` is the case of the hexadecimal form's digits. The
/// name form is the nearest name alone, exact or not.
std::string colorText(ColorFormat format, const Rgb &colour, HexCase hexCase = HexCase::Upper);

} // namespace tintwell::core
