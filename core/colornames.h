#pragma once

// The named colours of CSS Color 4 (`orange`, `rebeccapurple`, both `gray` and `grey` in every
// name that has them; not `transparent`), and the name nearest to any colour.

#include "core/rgb.h"

#include <optional>
#include <span>
#include <string_view>

namespace tintwell::core {

struct NamedColor
{
    std::string_view name; ///< lower case, as style sheets write it
    Rgb colour;
};

/// All 148 names, in alphabetical order.
std::span<const NamedColor> namedColors();

/// The colour of that name, in any case (`Orange`, `ORANGE`); nothing for any other text.
std::optional<Rgb> colorNamed(std::string_view name);

struct NearestColorName
{
    std::string_view name;
    bool exact = false; ///< the name's colour is the colour itself
};

/// The name whose colour lies nearest by the OKLab distance; of names equally near (a colour
/// with two names, such as `aqua` and `cyan`), the first in alphabetical order.
NearestColorName nearestColorName(const Rgb &colour);

} // namespace tintwell::core
