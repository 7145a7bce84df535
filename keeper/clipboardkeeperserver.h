#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tintwell::keeper {

/// UTF-8 to ISO 8859-1, the encoding of the X11 STRING target: characters beyond U+00FF and
/// malformed bytes become '?', so a requester that only reads STRING still gets one character
/// per character.
std::string latin1FromUtf8(std::string_view utf8);

/// Owns the X11 CLIPBOARD selection with one UTF-8 text and answers the requests of other
/// programs for it (TARGETS, TIMESTAMP, MULTIPLE, UTF8_STRING, STRING, TEXT, text/plain), large
/// texts in INCR steps, until another program takes the selection. Plain Xlib, no toolkit, no
/// window on the screen: it is what is left of the program once it has exited.
class ClipboardKeeperServer
{
public:
    explicit ClipboardKeeperServer(std::string text);
    ~ClipboardKeeperServer();
    ClipboardKeeperServer(const ClipboardKeeperServer &) = delete;
    ClipboardKeeperServer &operator=(const ClipboardKeeperServer &) = delete;

    /// Connects to the display (nullptr: $DISPLAY) and takes the CLIPBOARD selection.
    /// False when there is no display or the server gave the selection to someone else.
    bool acquire(const char *displayName = nullptr);

    /// Answers requests until the selection belongs to another program and the transfers
    /// that were under way have ended (or stalled). Returns at once without the selection.
    void serve();

private:
    struct X11;
    std::unique_ptr<X11> m_x;
};

} // namespace tintwell::keeper
