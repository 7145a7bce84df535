#pragma once

#include <string_view>

namespace tintwell::keeper {

/// What keepClipboardAfterExit() did with the clipboard.
enum class ClipboardKeeping {
    NothingToKeep, ///< not X11, or the clipboard holds no text of this program, or an empty one
    ByManager, ///< a clipboard manager runs: Qt hands it the text when the application ends
    ByKeeper, ///< the keeper process holds the text now and serves it after we exit
    Lost, ///< neither: the keeper could not be started or could not take the clipboard
};

/// Makes the text this program put on the X11 clipboard outlive the program, as it does on
/// Windows. On X11 the clipboard is served by the program that set it and is gone when it
/// exits, unless a clipboard manager takes it over; without one, the program runs its own
/// executable again in the keeper mode (keepermode.h), which serves the text. Call once as the
/// main window unloads, while the application still runs; elsewhere it does nothing.
ClipboardKeeping keepClipboardAfterExit();

/// Hands `text` straight to the keeper, which takes the clipboard of the X display that DISPLAY
/// names and serves it after the program has ended. For a program on Wayland whose compositor
/// carries its XWayland's clipboard to Wayland programs. True once the keeper holds it; false
/// where there is no keeper or it could not take the clipboard.
bool handTextToKeeper(std::string_view text);

} // namespace tintwell::keeper
