#pragma once

#include "core/shotfileremoval.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace tintwell::desktop {

/// The picture file the portal named, as this program read it.
struct ShotFile
{
    QImage image; ///< null when the file gave no picture
    QString failure; ///< why not; empty when image holds the picture
    bool removed = false; ///< whether the file is gone (see core/shotfileremoval.h)
};

/// Reads the portal's picture from `path` without ever waiting for the file to open: a path
/// with a control character is refused before anything is opened (core::plainShotPath); it is
/// opened without following a link and without blocking (a FIFO or a device opens at once), and
/// checked through that descriptor to be a regular file of at least one byte and at most the
/// `limitMiB` a picture may take; the bytes are read from that same descriptor and decoded with
/// that limit. The file is then removed when `expected` and what the descriptor showed of it
/// allow, and only while its name still leads to that same file. Blocks on a slow file system:
/// call it away from the window's thread.
ShotFile takeShotFile(const QString &path, int limitMiB, const core::ShotFileExpectation &expected);

/// What the portal's file is compared with for a request sent at `requestSent` (ns since the
/// epoch, wall clock): this user, the pictures folder and the document portal's folder.
core::ShotFileExpectation shotFileExpectation(std::int64_t requestSent);

/// The wall clock in nanoseconds since the epoch, read from the clock file times are stamped
/// with (Linux's coarse real-time clock).
std::int64_t wallClockNow();

} // namespace tintwell::desktop
