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

} // namespace tintwell::core
