// Drives the colour editor with a sequence of user actions decoded from the input and checks,
// after every action, what must hold once an event has been handled:
// - CurrentSlot is 0 or 1 and SuppressStore is off;
// - each decimal field holds the integer text of 0 to 255, its slider the same value;
// - each hex field holds its channel's pair, or a text of at most one character that the user
//   (or a writer of the hex field) left there and nothing has replaced since;
// - the current slot holds the fields' values, and its swatch and Picture7 their colour;
// - only the current slot changes, and a switch changes neither slot;
// - handlers never nest deeper than six;
// - text cut in a hex field never splits a character.
// A violation aborts with a description, which libFuzzer reports as a crash.

#include "core/channeltext.h"
#include "core/editor.h"
#include "core/hextext.h"
#include "core/packedcolor.h"
#include "core/utf8text.h"
#include "testsupport/core/nestingdepth.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using tintwell::core::Editor;
using tintwell::core::TextBox;

/// Reads bytes from the fuzzer's input; past the end every read gives 0.
class ByteReader
{
public:
    ByteReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) { }
    bool atEnd() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string text(std::size_t length)
    {
        std::string result;
        while (result.size() < length && !atEnd())
            result += static_cast<char>(byte());
        return result;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "editor invariant violated: %s\n", what.c_str());
    std::abort();
}

/// UTF-8 by its definition rather than by a table of lead bytes: a sequence of n bytes carries
/// the bits of one code point (a lead of n one-bits and a zero, then continuations 10xxxxxx), and
/// is well formed only when that code point needs exactly n bytes, is no surrogate and is at most
/// U+10FFFF.
bool isValidUtf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int size = 0;
        while (size < 8 && (lead & (0x80u >> size)) != 0)
            ++size;
        if (size == 0) { // 0xxxxxxx
            ++at;
            continue;
        }
        if (size == 1 || size > 4 || at + size > text.size())
            return false;
        std::uint32_t codePoint = lead & (0xFFu >> (size + 1));
        for (int i = 1; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + i]);
            if ((byte >> 6) != 0b10)
                return false;
            codePoint = (codePoint << 6) | (byte & 0x3Fu);
        }
        const std::uint32_t smallest = size == 2 ? 0x80 : size == 3 ? 0x800 : 0x10000;
        if (codePoint < smallest || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        at += size;
    }
    return true;
}

class Checker
{
public:
    explicit Checker(Editor &editor) : m_editor(editor) { m_editor.addObserver(m_nesting); }
    ~Checker() { m_editor.removeObserver(m_nesting); }
    Checker(const Checker &) = delete;
    Checker &operator=(const Checker &) = delete;

    void before()
    {
        m_slotBefore = m_editor.CurrentSlot();
        m_colorsBefore = m_editor.SlotColors();
        for (int c = 0; c < Editor::ChannelCount; ++c)
            m_hexBefore[c] = m_editor.hexField(c).Text();
        m_nesting.reset();
    }

    /// `writtenHex` is the hex field the action wrote directly (-1 for none).
    void after(int writtenHex, bool inputValidUtf8)
    {
        Editor &e = m_editor;
        if (e.CurrentSlot() > 1)
            fail("CurrentSlot " + std::to_string(e.CurrentSlot()));
        if (e.SuppressStore() != 0)
            fail("SuppressStore left on");
        if (m_nesting.deepest() > 6)
            fail("handlers nested " + std::to_string(m_nesting.deepest()) + " deep");
        const int slot = e.CurrentSlot();
        for (int c = 0; c < Editor::ChannelCount; ++c) {
            const std::string &decimal = e.decimalField(c).Text();
            const int value = tintwell::core::channelValueOf(decimal);
            if (value < 0 || value > 255 || decimal != tintwell::core::integerText(value))
                fail("decimal field " + std::to_string(c) + " holds \"" + decimal + "\"");
            if (e.slider(c).Value() != value)
                fail("slider " + std::to_string(c) + " differs from its field");
            if (e.SlotColors()[slot][c] != value)
                fail("slot " + std::to_string(slot) + " differs from the fields");
            checkHex(c, value, writtenHex == c);
            if (inputValidUtf8 && !isValidUtf8(e.hexField(c).Text()))
                fail("hex field " + std::to_string(c) + " split a character");
        }
        const std::uint32_t packed = tintwell::core::packedColor(
                e.SlotColors()[slot][0], e.SlotColors()[slot][1], e.SlotColors()[slot][2]);
        if (e.swatch(slot).BackColor() != packed || e.Picture7.BackColor() != packed)
            fail("swatch or Picture7 differs from the fields");
        if (slot != m_slotBefore) {
            if (e.SlotColors() != m_colorsBefore)
                fail("a switch changed a slot");
        } else if (e.SlotColors()[1 - slot] != m_colorsBefore[1 - slot]) {
            fail("the slot not current changed");
        }
    }

private:
    void checkHex(int c, int value, bool writtenDirectly)
    {
        const TextBox &hex = m_editor.hexField(c);
        if (hex.Text() == tintwell::core::HexPairText(tintwell::core::integerText(value))) {
            m_leftShort[c] = false;
            return;
        }
        if (hex.length() > 1)
            fail("hex field " + std::to_string(c) + " holds \"" + hex.Text() + "\"");
        if (writtenDirectly) {
            m_leftShort[c] = true;
            return;
        }
        // Short without being written now: only what was left there before, unchanged.
        if (!m_leftShort[c] || hex.Text() != m_hexBefore[c])
            fail("hex field " + std::to_string(c) + " left short by the editor");
    }

    Editor &m_editor;
    tintwell::core::test::NestingDepth m_nesting;
    int m_slotBefore = 0;
    std::array<std::array<std::int16_t, 3>, 2> m_colorsBefore {};
    std::array<std::string, 3> m_hexBefore;
    std::array<bool, 3> m_leftShort {};
};

TextBox &fieldOf(Editor &editor, std::uint8_t selector)
{
    const int index = selector % 6;
    return index < 3 ? editor.decimalField(index) : editor.hexField(index - 3);
}

int hexChannelOf(std::uint8_t selector)
{
    const int index = selector % 6;
    return index < 3 ? -1 : index - 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ByteReader input(data, size);
    Editor editor;

    // The main window's set-up: ranges, then the first fill (the settings may bring slot 2).
    editor.loadCurrentSlot(static_cast<std::uint8_t>(input.byte() % 3));
    tintwell::core::Rgb background {};
    tintwell::core::Rgb foreground {};
    for (std::int16_t &channel : background)
        channel = input.byte();
    for (std::int16_t &channel : foreground)
        channel = input.byte();
    editor.setUp(background, foreground);

    Checker checker(editor);
    checker.before();
    checker.after(-1, true);

    bool allValidUtf8 = true;
    while (!input.atEnd()) {
        checker.before();
        int writtenHex = -1;
        const std::uint8_t action = input.byte();
        switch (action % 10) {
        case 0: // the user's edit: a key, a paste or a deletion, with the caret where it ends
        case 1: {
            const std::uint8_t selector = input.byte();
            const int caret = input.byte() % 40;
            const std::string text = input.text(input.byte() % 33);
            allValidUtf8 = allValidUtf8 && isValidUtf8(text);
            fieldOf(editor, selector).edit(text, caret);
            writtenHex = hexChannelOf(selector);
            break;
        }
        case 2: { // a write from code: a palette pick, the screen picker
            const std::uint8_t selector = input.byte();
            const std::string text = input.text(input.byte() % 33);
            allValidUtf8 = allValidUtf8 && isValidUtf8(text);
            fieldOf(editor, selector).setText(text);
            writtenHex = hexChannelOf(selector);
            break;
        }
        case 3: { // a slider moved, also past its bounds
            const int channel = input.byte() % 3;
            const int value = static_cast<std::int16_t>(input.byte() | (input.byte() << 8));
            editor.slider(channel).setValue(value);
            break;
        }
        case 4:
            fieldOf(editor, input.byte()).focusIn();
            break;
        case 5: {
            const std::uint8_t selector = input.byte();
            fieldOf(editor, selector).focusOut();
            writtenHex = hexChannelOf(selector);
            break;
        }
        case 6:
            editor.Picture1_Click();
            break;
        case 7:
            editor.Picture4_Click();
            break;
        case 8:
            editor.Picture6_Click();
            break;
        case 9: {
            const int keyCode = input.byte() % 2 == 0 ? Editor::KeyCodeX : input.byte();
            editor.Form_KeyDown(keyCode, input.byte() % 8);
            break;
        }
        }
        checker.after(writtenHex, allValidUtf8);
    }
    return 0;
}
