#pragma once

#include <QString>
#include <QStringList>

namespace tintwell::ui {

/// Whether the picture file the portal wrote may be removed once read: only when it is a regular
/// file of this user inside one of `ownFolders` (the user's pictures folder, the portal's
/// documents), directly or one folder down (the documents portal keeps each file in a folder of
/// its own), and every folder from there to the file is a real folder of this user too. Links
/// are not followed, and a path with "." or ".." parts is refused, so a file reached through
/// someone else's folder is never touched (the wlroots portal, for one, writes to /tmp).
bool mayRemoveShotFile(const QString &file, const QStringList &ownFolders);

/// The folders a portal keeps the user's own pictures in: the pictures folder and the portal's
/// documents under the runtime folder.
QStringList portalShotOwnFolders();

} // namespace tintwell::ui
