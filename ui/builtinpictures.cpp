/*
 * Builds a new icon or image from compiled-in XPM arrays on each call; the unnamed namespace keeps
 * the arrays' names local.
 */
#include "ui/builtinpictures.h"

#include <QPixmap>

namespace tintwell::ui {

namespace {
#include "ui/resources/configuration.xpm"
#include "ui/resources/picker.xpm"
#include "ui/resources/pipette.xpm"
#include "ui/resources/tintwell16.xpm"
#include "ui/resources/tintwell32.xpm"
} // namespace

QIcon programIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(tintwell32)));
    icon.addPixmap(QPixmap::fromImage(QImage(tintwell16)));
    return icon;
}

QImage configurationPicture()
{
    return QImage(configuration);
}

QImage pickerPicture()
{
    return QImage(picker);
}

QImage pipetteCursorPicture()
{
    // This format stores alpha in each pixel, so transparent parts survive whichever format the
    // XPM was read into.
    return QImage(pipette).convertToFormat(QImage::Format_ARGB32);
}

} // namespace tintwell::ui
