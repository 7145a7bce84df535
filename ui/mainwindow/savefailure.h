#pragma once

// What the main window says when a file it closes with cannot be saved: the same lines in a
// question to the user at an ordinary close, and on standard error when nobody is there to
// answer (a signal, the end of the session).

#include "persist/saveerror.h"

#include <QPointer>
#include <QStringList>

#include <vector>

class QMessageBox;
class QWidget;

namespace tintwell::ui {

/// One line per file: its name, its folder and the reason, "twl.ini in /home/me/tw: No space
/// left on device". The question says the same, the reason under each file.
QStringList saveFailureLines(const std::vector<persist::SaveError> &errors);

enum class SaveAnswer {
    Retry, ///< the user asks for the whole save again
    CloseWithoutSaving, ///< the user lets the changes go
    Cancel, ///< the user calls the close off, to free space or fix the folder first
    NoAnswer, ///< the question was taken away (the session ended while it was open)
};

/// Asks the user, over parent, what to do about the files that could not be saved, with "Retry"
/// (Enter), "Close without saving" and "Cancel" (Escape and the close box). While the question is
/// open, `open` points at it, so the end of the session can take it away (reject() on it gives
/// NoAnswer).
SaveAnswer askAboutFailedSave(QWidget &parent, const std::vector<persist::SaveError> &errors,
                              QPointer<QMessageBox> &open);

/// Writes the lines on standard error, for a close that nobody can answer.
void reportFailedSave(const std::vector<persist::SaveError> &errors);

} // namespace tintwell::ui
