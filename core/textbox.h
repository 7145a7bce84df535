#pragma once

#include "core/controlid.h"

#include <functional>
#include <string>
#include <string_view>

namespace tintwell::core {

class EditorObserver;

/// A text field without a window. The text is bytes (UTF-8); SelStart and SelLength count
/// characters, so a multi-byte character is never split.
///
/// Delivery rules: assigning a text equal to the current one does nothing; any other assignment
/// stores the text, tells the observer and then runs the change handler to its end before
/// returning, so handlers nest inside the assignments they make.
class TextBox
{
public:
    struct Handlers
    {
        std::function<void()> change;
        std::function<void()> gotFocus;
        std::function<void()> lostFocus;
    };

    TextBox(ControlId id, std::string_view initialText, Handlers handlers = {},
            EditorObserver *observer = nullptr);
    TextBox(const TextBox &) = delete;
    TextBox &operator=(const TextBox &) = delete;

    ControlId id() const { return m_id; }
    std::string_view name() const { return controlName(m_id); }

    const std::string &Text() const { return m_text; }
    /// An assignment from code. The caret goes after the new text, with nothing selected.
    void setText(std::string_view text);
    /// Length of the text in characters.
    int length() const;

    int SelStart() const { return m_selStart; }
    int SelLength() const { return m_selLength; }
    /// Puts the caret at a character position (clamped to the text) and drops the selection.
    void setSelStart(int start);
    /// Selects from SelStart on (clamped to the end of the text).
    void setSelLength(int length);

    /// The user's edit: the text as a key, paste or deletion left it, with the caret where it
    /// now stands. Raises the change handler once when the text differs.
    void edit(std::string_view text, int caret);
    /// The field gains the focus: raises its gain-focus handler.
    void focusIn();
    /// The field loses the focus: raises its lose-focus handler.
    void focusOut();

private:
    void moveSelection(int start, int length);

    ControlId m_id;
    std::string m_text;
    int m_selStart = 0;
    int m_selLength = 0;
    Handlers m_handlers;
    EditorObserver *m_observer;
};

} // namespace tintwell::core
