#pragma once

// A whole colour given as text, read as a style sheet reads it, for pasting and dropping:
//
//   #F80  #FF8000  FF8000            hexadecimal, either case; six digits may stand alone, and
//   #F80F  #FF8000FF                 the forms with alpha digits are read when those say opaque
//   rgb(255 128 0)  rgb(100%, 50%, 0%)  rgba(255, 128, 0, 1)
//   hsl(30 100% 50%)  hsla(30deg, 100%, 50%)  hwb(30 0% 0%)
//   hsv(30, 100%, 100%)             not a style sheet's form, but the program writes it; read
//                                   as hsl() is
//   oklab(0.732 0.1 0.15)  oklch(73.2% 0.186 53)
//   orange                          any of the named colours (core/colornames.h)
//
// The older form with commas takes no `none`, three numbers or three percentages in rgb(), and
// percentages for HSL's (and HSV's) other two; hwb(), oklab() and oklch() have no such form.
// Function names, units and names are read in either case, and spaces around the whole text
// are allowed; anything else after the colour is not. The numbers are taken as a browser takes
// them: red, green and blue outside 0 to 255 (or 0% to 100%) are clamped, as are an HSL
// saturation below 0%, an OKLab or OKLCH lightness outside 0% to 100% and an OKLCH chroma below
// 0; `none` is 0. A hue is a number of degrees or an angle in deg, rad, grad or turn. A number
// beyond what a double holds (1e400) is refused rather than guessed at.
//
// The program has no transparency, so a colour whose alpha is not fully opaque (after clamping
// alpha to 0 to 1) is refused. So is a colour outside sRGB: an HSL, HSV, HWB, OKLab or OKLCH
// colour whose red, green or blue, before rounding to whole 8-bit values, lies outside 0 to
// 255, unless clamping them to 0 to 255 moves it by no more than kGamutTolerance.

#include "core/rgb.h"

#include <optional>
#include <string_view>

namespace tintwell::core {

/// How far, as the OKLab distance, a colour just outside sRGB may move when its channels are
/// clamped to 0 to 255: CSS Color 4's just noticeable difference, the distance below which its
/// own gamut mapping clamps too. The program's own OKLCH texts, rounded to tenths of a percent,
/// thousandths and whole degrees, lie up to 0.003 outside sRGB at its edges and so read back.
inline constexpr double kGamutTolerance = 0.02;

/// The colour the whole text gives, rounded to whole channels (halves away from zero); nothing
/// when the text is not one colour, is transparent or lies outside sRGB.
std::optional<Rgb> parseColor(std::string_view text);

} // namespace tintwell::core
