#include "core/utf8text.h"

namespace tintwell::core {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

/// The well-formed byte sequences of Unicode's table of UTF-8: by lead byte, the length and the
/// range of the second byte. The narrow second-byte ranges keep out the overlong forms (E0 80 80),
/// the surrogates (ED A0 80) and what lies beyond U+10FFFF (F4 90 80 80).
struct SequenceForm
{
    unsigned char leadFirst, leadLast;
    std::size_t size;
    unsigned char secondFirst, secondLast;
};

constexpr SequenceForm sequenceForms[] = {
    { 0xC2, 0xDF, 2, 0x80, 0xBF }, { 0xE0, 0xE0, 3, 0xA0, 0xBF }, { 0xE1, 0xEC, 3, 0x80, 0xBF },
    { 0xED, 0xED, 3, 0x80, 0x9F }, { 0xEE, 0xEF, 3, 0x80, 0xBF }, { 0xF0, 0xF0, 4, 0x90, 0xBF },
    { 0xF1, 0xF3, 4, 0x80, 0xBF }, { 0xF4, 0xF4, 4, 0x80, 0x8F },
};

/// Bytes taken by the character that starts at `at`: a well-formed sequence, or one byte.
std::size_t charSize(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    for (const SequenceForm &form : sequenceForms) {
        if (lead < form.leadFirst || lead > form.leadLast)
            continue;
        if (at + form.size > text.size())
            return 1;
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (second < form.secondFirst || second > form.secondLast)
            return 1;
        for (std::size_t i = 2; i < form.size; ++i) {
            if (!isContinuation(static_cast<unsigned char>(text[at + i])))
                return 1;
        }
        return form.size;
    }
    return 1;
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
