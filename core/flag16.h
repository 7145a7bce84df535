#pragma once

// The design's flags are 16-bit integers: -1 for true, 0 for false (OnTop, WasOnTop,
// SuppressStore). Code names the two values instead of writing the numbers.

#include <cstdint>

namespace tintwell::core {

inline constexpr std::int16_t kFlagTrue = -1;
inline constexpr std::int16_t kFlagFalse = 0;

} // namespace tintwell::core
