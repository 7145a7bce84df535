/*
 * Keeps a field's text and selection in step and reports changes to them. Code and user edits meet
 * in edit, selection changes in moveSelection; both finish updating the state before calling out,
 * because a handler may assign to the field again.
 */
#include "core/textbox.h"

#include "core/editorobserver.h"
#include "core/utf8text.h"

#include <algorithm>
#include <utility>

namespace tintwell::core {

TextBox::TextBox(ControlId id, std::string_view initialText, Handlers handlers,
                 EditorObserver *observer)
    : m_id(id), m_text(initialText), m_handlers(std::move(handlers)), m_observer(observer)
{
}

int TextBox::length() const
{
    return charCount(m_text);
}

void TextBox::setText(std::string_view text)
{
    if (text != m_text)
        edit(text, charCount(text));
}

void TextBox::edit(std::string_view text, int caret)
{
    // The same text still moves the caret, but runs no change handler.
    if (text == m_text) {
        moveSelection(caret, 0);
        return;
    }
    m_text.assign(text.data(), text.size());
    // length() counts the new text, so this must follow the assignment.
    m_selStart = std::clamp(caret, 0, length());
    m_selLength = 0;
    if (m_observer)
        m_observer->textChanged(*this);
    if (m_handlers.change)
        m_handlers.change();
}

void TextBox::setSelStart(int start)
{
    moveSelection(start, 0);
}

void TextBox::setSelLength(int length)
{
    moveSelection(m_selStart, length);
}

void TextBox::moveSelection(int start, int length)
{
    const int size = this->length();
    start = std::clamp(start, 0, size);
    // Clamping start first keeps size - start from going negative: with 5 characters, start 3 and
    // length 9 select 2.
    length = std::clamp(length, 0, size - start);
    if (start == m_selStart && length == m_selLength)
        return;
    m_selStart = start;
    m_selLength = length;
    if (m_observer)
        m_observer->selectionChanged(*this);
}

void TextBox::focusIn()
{
    if (m_handlers.gotFocus)
        m_handlers.gotFocus();
}

void TextBox::focusOut()
{
    if (m_handlers.lostFocus)
        m_handlers.lostFocus();
}

} // namespace tintwell::core
