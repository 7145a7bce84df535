/*
 * Decides whether a picture file may be deleted, by comparing its path with a short list of
 * folders and asking the file system who owns each entry from the matching folder down to the
 * file. The path tests are plain string comparisons, so both sides must be in cleanPath() form;
 * portalShotOwnFolders() delivers its folders that way. Outside Unix the answer is no for every
 * file.
 */
#include "ui/portalscreenshotfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#    include <sys/stat.h>
#    include <unistd.h>
#endif

namespace tintwell::ui {

namespace {

#ifdef Q_OS_UNIX
enum class Kind { File, Folder };

/// The entry itself (lstat: a link is a link), of this user and of the kind asked for.
bool ownedByUser(const QString &path, Kind kind)
{
    struct stat entry
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return false;
    const bool rightKind = kind == Kind::File ? S_ISREG(entry.st_mode) : S_ISDIR(entry.st_mode);
    return rightKind && entry.st_uid == ::getuid();
}
#endif

} // namespace

bool mayRemoveShotFile(const QString &file, const QStringList &ownFolders)
{
#ifdef Q_OS_UNIX
    if (!QDir::isAbsolutePath(file) || QDir::cleanPath(file) != file)
        return false;
    if (!ownedByUser(file, Kind::File))
        return false;
    const QString parent = QFileInfo(file).path();
    const QString grandparent = QFileInfo(parent).path();
    for (const QString &folder : ownFolders) {
        if (folder.isEmpty() || QDir::cleanPath(folder) != folder)
            continue;
        if (parent == folder)
            return ownedByUser(parent, Kind::Folder);
        // For "/run/user/1000/doc/ab12/shot.png" the parent is ".../doc/ab12" and the grandparent
        // ".../doc", which matches; both must then be real folders of the user.
        if (grandparent == folder)
            return ownedByUser(grandparent, Kind::Folder) && ownedByUser(parent, Kind::Folder);
    }
    return false;
#else
    Q_UNUSED(file);
    Q_UNUSED(ownFolders);
    return false;
#endif
}

QStringList portalShotOwnFolders()
{
    QStringList folders;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        folders << QDir::cleanPath(pictures);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without this test an empty runtime folder would turn into "/doc", a folder at the root.
    if (!runtime.isEmpty())
        folders << QDir::cleanPath(runtime + QStringLiteral("/doc"));
    return folders;
}

} // namespace tintwell::ui
