#include "core/utf8text.h"

namespace tintwell::core {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

/// Bytes taken by the character that starts at `at`: a well-formed sequence, or one byte.
std::size_t charSize(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        size = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        size = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        size = 4;
    if (at + size > text.size())
        return 1;
    for (std::size_t i = 1; i < size; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[at + i])))
            return 1;
    }
    return size;
}

} // namespace

int charCount(std::string_view text)
{
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at += charSize(text, at))
        ++count;
    return count;
}

std::size_t byteOffsetOfChar(std::string_view text, int index)
{
    std::size_t at = 0;
    for (int i = 0; i < index && at < text.size(); ++i)
        at += charSize(text, at);
    return at;
}

std::string asciiUpper(std::string_view text)
{
    std::string upper(text);
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

} // namespace tintwell::core
