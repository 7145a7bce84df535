#pragma once

#include "desktop/waylandscreencopy.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <vector>

namespace tintwell::desktop {

/// A raw picture as KWin describes it in its answer and the bytes that came through the pipe.
struct KWinPicture
{
    QImage image; ///< null when the answer and the bytes do not make one picture
    QString failure; ///< why not; empty when image holds the picture
};

/// The picture `bytes` hold when `answer` (the results of one of KWin's capture calls) says they
/// are raw rows of `stride` bytes, `width` x `height` pixels of the QImage format `format`, at
/// most `limitBytes` in all. Anything else (another type, a size of zero or beyond the limit, a
/// stride too short for a row, a format with a colour table or not of red, green and blue, more
/// or fewer bytes than the rows take) is a failure, never a picture. The image is Format_RGB32,
/// opaque, and holds its own copy of the pixels.
KWinPicture pictureFromKWin(const QVariantMap &answer, const QByteArray &bytes,
                            std::int64_t limitBytes);

/// Whether a picture of `size` shows all of `output` at its own device pixels: each side its
/// logical length times its scale, to within the pixel that rounding may take or add. A picture
/// of another size would be stretched over the output, its pixels not where the screen showed
/// them.
bool pictureFitsOutput(QSize size, const CompositorOutput &output);

/// Asks KWin itself (org.kde.KWin.ScreenShot2 on the session bus) for a picture of each output
/// of `outputs` (each one's logical rectangle at its own scale, in device pixels), without the
/// pointer and with this program's windows in it. The pixels come through a pipe, read while
/// KWin writes them; only KWin's answers and the pipes are handled meanwhile, no input. Fails,
/// and copies nothing, when no KWin answers on the bus, when it refuses (it answers only to
/// programs whose desktop entry lists the interface), when any answer does not match what came
/// through its pipe, when a picture is not of its output's device size (pictureFitsOutput()), or
/// when not every picture arrived within `timeout` or the program is to end first.
ScreenCopy copyKWinOutputs(const std::vector<CompositorOutput> &outputs,
                           std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace tintwell::desktop
