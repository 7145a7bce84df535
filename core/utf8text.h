#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tintwell::core {

// Field texts are UTF-8 bytes, while carets and lengths count characters. A byte that does not
// begin a well-formed sequence counts as one character of its own, so any bytes have a length.

/// Number of characters in the text.
int charCount(std::string_view text);

/// Byte offset at which character number `index` begins (the text's size past the end).
std::size_t byteOffsetOfChar(std::string_view text, int index);

/// The text with a to z made upper case; every other byte unchanged.
std::string asciiUpper(std::string_view text);

/// Bytes as a user sees them, in UTF-8: well-formed UTF-8 stays as it is, and every other byte
/// is read as Windows-1252 would show it, so a clip format written on Windows in its code page
/// keeps its characters (B0 is a degree sign). The five bytes that table leaves undefined (81,
/// 8D, 8F, 90, 9D) become the control characters of the same value, as Windows maps them.
std::string shownText(std::string_view bytes);

} // namespace tintwell::core
