#pragma once

#include "desktop/rules/shotfileremoval.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cstdint>

namespace tintwell::desktop {

/// The picture file the portal named, as this program read it.
struct ShotFile
{
    QImage image; ///< null when the file gave no picture
    QString failure; ///< why not; empty when image holds the picture
    bool removed = false; ///< whether the file is gone (see core/shotfileremoval.h)
};

/// Reads the portal's picture from `path` where a file that never answers cannot hold this
/// program. A path with a control character is refused before anything is opened
/// (plainShotPath); a child process of its own opens and reads the file, with none of the
/// program's descriptors (its standard streams on the null device) but the socket it hands the
/// bytes through, so that a read that never returns (the document portal's files are served by a
/// process of their own) holds the child alone, and no pipe of the caller's. The file is opened
/// without following a link and without blocking (a FIFO or a device opens at once), and checked
/// through that descriptor to be a regular file of at least one byte and at most the `limitMiB`
/// a picture may take; its bytes are decoded here with that limit. The file is then removed,
/// by the child again, when `expected` and what the descriptor showed of it allow, and only
/// while its name still leads to that same file. Gives up after `timeout`, or at once when the
/// program is to end (see programending.h), leaving the child killed and never waited for; runs
/// Qt's event loop meanwhile, user input excluded, so the windows are drawn and the program's
/// signals are handled.
ShotFile takeShotFile(const QString &path, int limitMiB, const ShotFileExpectation &expected,
                      std::chrono::milliseconds timeout);

/// What the portal's file is compared with for a request sent at `requestSent` (ns since the
/// epoch, wall clock): this user, the pictures folder and the document portal's folder.
ShotFileExpectation shotFileExpectation(std::int64_t requestSent);

/// The wall clock in nanoseconds since the epoch, read from the clock file times are stamped
/// with (Linux's coarse real-time clock).
std::int64_t wallClockNow();

} // namespace tintwell::desktop
