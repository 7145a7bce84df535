#pragma once

// The separators of folder names, as the platform's own calls take them.

namespace tintwell::app {

#ifdef _WIN32
/// The one start-up writes.
inline constexpr char kSeparator = '\\';
/// Windows takes both.
constexpr bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}
#else
inline constexpr char kSeparator = '/';
/// A backslash is an ordinary letter of a name.
constexpr bool isSeparator(char c)
{
    return c == '/';
}
#endif

} // namespace tintwell::app
