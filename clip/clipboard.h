#pragma once

#include <string_view>

namespace tintwell::clip {

/// The system clipboard as "&Clip" needs it: two operations, so that the composition and the
/// order of the calls can be checked without a window. The Qt layer implements it.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    /// Removes whatever the clipboard holds, in every format.
    virtual void clear() = 0;
    /// Offers `text`, UTF-8, as plain text and in no other format.
    virtual void putText(std::string_view text) = 0;

protected:
    Clipboard() = default;
    Clipboard(const Clipboard &) = default;
    Clipboard &operator=(const Clipboard &) = default;
};

} // namespace tintwell::clip
