#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tintwell::core {

/// The controls of the colour editor, by the names the main window gives them.
enum class ControlId : std::uint8_t {
    Text1,
    Text2,
    Text3,
    Text4,
    Text5,
    Text6,
    HScroll1,
    HScroll2,
    HScroll3,
    Picture1,
    Picture4,
    Picture6,
    Picture7,
};

/// The control's own name: "Text1", "HScroll2", "Picture6"...
constexpr std::string_view controlName(ControlId id)
{
    constexpr std::array<std::string_view, 13> names {
        "Text1",    "Text2",    "Text3",    "Text4",    "Text5",    "Text6",   "HScroll1",
        "HScroll2", "HScroll3", "Picture1", "Picture4", "Picture6", "Picture7"
    };
    return names.at(static_cast<std::size_t>(id));
}

} // namespace tintwell::core
