#pragma once

// A whole colour given as text, read as a style sheet reads it, for pasting and dropping:
//
//   #F80  #FF8000  FF8000            hexadecimal, either case; six digits may stand alone
//   rgb(255 128 0)  rgb(100%, 50%, 0%)  rgba(255, 128, 0, 1)
//   hsl(30 100% 50%)  hsla(30deg, 100%, 50%)  hwb(30 0% 0%)
//   oklab(0.732 0.1 0.15)  oklch(73.2% 0.186 53)
//   orange                          any of the named colours (core/colornames.h)
//
// Function names, units and names are read in either case, and spaces around the whole text
// are allowed; anything else after the colour is not. The numbers are taken as a browser takes
// them: red, green and blue outside 0 to 255 (or 0% to 100%) are clamped, as are an HSL
// saturation below 0% and an OKLab or OKLCH lightness outside 0% to 100%; `none` is 0. A hue is
// a number of degrees or an angle in deg, rad, grad or turn.
//
// The program has no transparency, so a colour whose alpha is not fully opaque (after clamping
// alpha to 0 to 1) is refused. So is a colour outside sRGB: an HSL, HWB, OKLab or OKLCH colour
// whose red, green or blue, before rounding to whole 8-bit values, lies outside 0 to 255 by more
// than kGamutTolerance.

#include "core/rgb.h"

#include <optional>
#include <string_view>

namespace tintwell::core {

/// How far beyond 0 to 255 a channel computed from HSL, HWB, OKLab or OKLCH may lie and still
/// count as inside sRGB; such a channel is clamped. It lets the texts the program writes itself
/// (rounded to whole degrees, tenths of a percent, thousandths of chroma) read back for the
/// colours at sRGB's edge.
inline constexpr double kGamutTolerance = 0.5;

/// The colour the whole text gives, rounded to whole channels (halves away from zero); nothing
/// when the text is not one colour, is transparent or lies outside sRGB.
std::optional<Rgb> parseColor(std::string_view text);

} // namespace tintwell::core
