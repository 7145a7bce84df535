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

/// Length of the well-formed UTF-8 sequence that starts at `at`, or 0 when none does.
std::size_t sequenceSize(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    for (const SequenceForm &form : sequenceForms) {
        if (lead < form.leadFirst || lead > form.leadLast)
            continue;
        if (at + form.size > text.size())
            return 0;
        const auto second = static_cast<unsigned char>(text[at + 1]);
        if (second < form.secondFirst || second > form.secondLast)
            return 0;
        for (std::size_t i = 2; i < form.size; ++i) {
            if (!isContinuation(static_cast<unsigned char>(text[at + i])))
                return 0;
        }
        return form.size;
    }
    return 0;
}

/// Bytes taken by the character that starts at `at`: a well-formed sequence, or one byte.
std::size_t charSize(std::string_view text, std::size_t at)
{
    const std::size_t size = sequenceSize(text, at);
    return size == 0 ? 1 : size;
}

/// The code point Windows-1252 gives a byte from 80 to FF.
char32_t windows1252(unsigned char byte)
{
    // 80 to 9F; 81, 8D, 8F, 90 and 9D are undefined there and keep their own value.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return byte < 0xA0 ? high[byte - 0x80] : byte;
}

void appendUtf8(std::string &text, char32_t codePoint)
{
    // Windows-1252 reaches no further than U+2122, so two or three bytes suffice.
    if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
    } else {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    }
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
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

std::string shownText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t size = sequenceSize(bytes, at)) {
            text.append(bytes.substr(at, size));
            at += size;
        } else {
            appendUtf8(text, windows1252(static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return text;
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
