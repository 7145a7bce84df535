#pragma once

#include <cstdint>

namespace tintwell::core {

/// The platform's colour order: red + 256 x green + 65536 x blue.
constexpr std::uint32_t packedColor(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) + 256u * static_cast<std::uint32_t>(green)
            + 65536u * static_cast<std::uint32_t>(blue);
}

constexpr int redOf(std::uint32_t color)
{
    return static_cast<int>(color & 0xFFu);
}
constexpr int greenOf(std::uint32_t color)
{
    return static_cast<int>((color >> 8) & 0xFFu);
}
constexpr int blueOf(std::uint32_t color)
{
    return static_cast<int>((color >> 16) & 0xFFu);
}

constexpr std::uint32_t kPackedBlack = 0;
constexpr std::uint32_t kPackedWhite = 16777215;
/// What an unpainted picture box shows: the usual button face colour.
constexpr std::uint32_t kPackedButtonFace = packedColor(240, 240, 240);

} // namespace tintwell::core
