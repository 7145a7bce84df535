#include "desktop/kwinscreenshot.h"

#include "desktop/programending.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QMetaType>
#include <QPixelFormat>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>

namespace tintwell::desktop {

namespace {

/// One of the answer's unsigned numbers ("u" on the bus), or none when it is missing or of
/// another type.
std::optional<std::uint32_t> unsignedOf(const QVariantMap &answer, const char *key)
{
    const QVariant value = answer.value(QString::fromLatin1(key));
    if (value.metaType().id() != QMetaType::UInt)
        return std::nullopt;
    return value.toUInt();
}

/// The bytes of one pixel of the QImage format `code`, or 0 when the format is not one of red,
/// green and blue without a colour table.
int bytesPerPixelOf(std::uint32_t code)
{
    if (code == QImage::Format_Invalid || code >= QImage::NImageFormats)
        return 0;
    const QPixelFormat pixel = QImage::toPixelFormat(static_cast<QImage::Format>(code));
    if (pixel.colorModel() != QPixelFormat::RGB || pixel.bitsPerPixel() % 8 != 0)
        return 0;
    return pixel.bitsPerPixel() / 8;
}

} // namespace

KWinPicture pictureFromKWin(const QVariantMap &answer, const QByteArray &bytes,
                            std::int64_t limitBytes)
{
    const auto fail = [](const char *why) { return KWinPicture { {}, QString::fromLatin1(why) }; };
    if (answer.value(QStringLiteral("type")).toString() != QStringLiteral("raw"))
        return fail("KWin's picture is not of raw pixels");
    const auto width = unsignedOf(answer, "width"), height = unsignedOf(answer, "height"),
               stride = unsignedOf(answer, "stride"), format = unsignedOf(answer, "format");
    if (!width || !height || !stride || !format)
        return fail("KWin's answer does not describe its picture");
    const int pixelBytes = bytesPerPixelOf(*format);
    if (pixelBytes == 0)
        return fail("KWin's picture is in a pixel format this does not read");
    const std::int64_t rowBytes = std::int64_t { *width } * pixelBytes;
    const std::int64_t total = std::int64_t { *stride } * *height;
    // QImage holds at most 2^31 - 1 bytes a row and counts its sides in ints.
    if (*width == 0 || *height == 0 || *width > 0x7FFF || *height > 0x7FFF)
        return fail("KWin's picture has no size or one beyond any screen");
    if (*stride < rowBytes)
        return fail("KWin's rows are shorter than its picture is wide");
    if (total > limitBytes)
        return fail("KWin's picture is larger than a picture of the screen may be");
    if (total != bytes.size())
        return fail("what came from KWin is not the size its answer gave");

    // Row by row into an image of the program's own, whose rows Qt aligns as it needs.
    QImage raw(static_cast<int>(*width), static_cast<int>(*height),
               static_cast<QImage::Format>(*format));
    if (raw.isNull())
        return fail("KWin's picture does not fit in memory");
    for (int y = 0; y < raw.height(); ++y)
        std::memcpy(raw.scanLine(y), bytes.constData() + std::int64_t { *stride } * y,
                    static_cast<std::size_t>(rowBytes));
    if (raw.format() != QImage::Format_RGB32) {
        // Qt fills the fourth byte itself in the conversion.
        return { raw.convertToFormat(QImage::Format_RGB32), {} };
    }
    makeOpaque(raw);
    return { std::move(raw), {} };
}

namespace {

/// A copy that failed for `why`.
ScreenCopy failedCopy(const QString &why)
{
    return { {}, why, {} };
}

} // namespace

bool pictureFitsOutput(QSize size, const CompositorOutput &output)
{
    const auto fits = [](int side, double logical, double scale) {
        return std::abs(side - logical * scale) < 1.0;
    };
    return fits(size.width(), output.logical.width, output.scale)
            && fits(size.height(), output.logical.height, output.scale);
}

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kObject = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kNotAuthorized = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");

/// Why a call of KWin's failed, as the user is told.
QString failureOf(const QDBusError &error)
{
    if (error.name() == kNotAuthorized)
        return QStringLiteral("KWin takes screenshots only for programs whose desktop entry lists "
                              "org.kde.KWin.ScreenShot2");
    // Without a start of KWin for the call, the bus says that no one holds its name.
    if (error.name() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")
        || error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::UnknownObject
        || error.type() == QDBusError::UnknownInterface
        || error.type() == QDBusError::UnknownMethod)
        return QStringLiteral("no KWin on the session bus takes screenshots");
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout)
        return QStringLiteral("KWin did not answer in time");
    return QStringLiteral("KWin's screenshot failed: ") + error.message();
}

/// One output's picture: the call, its answer and the bytes of its pipe until KWin closes it.
class OutputCapture : public QObject
{
    Q_OBJECT

public:
    OutputCapture(const CompositorOutput &layout, std::int64_t limitBytes)
        : m_layout(layout), m_limitBytes(limitBytes)
    {
    }

    ~OutputCapture() override
    {
        if (m_reader >= 0)
            ::close(m_reader);
    }

    const CompositorOutput &layout() const { return m_layout; }
    bool done() const { return !m_failure.isEmpty() || (m_answered && m_ended); }
    const QString &failure() const { return m_failure; }
    const QVariantMap &answer() const { return m_answer; }
    const QByteArray &bytes() const { return m_bytes; }

    /// Sends the call with a pipe's writing end; `finished` is emitted once it is done().
    void start(QDBusConnection &bus, std::chrono::milliseconds timeout)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            finish(QStringLiteral("no pipe for KWin's picture: ")
                   + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_reader = ends[0];
        m_notifier = new QSocketNotifier(m_reader, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &OutputCapture::readPipe);

        QDBusPendingCall pending = [&] {
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kInterface,
                                                               QStringLiteral("CaptureArea"));
            // KWin is never started for this.
            call.setAutoStartService(false);
            const QVariantMap options {
                // The picker draws its own pointer over the still copy.
                { QStringLiteral("include-cursor"), false },
                // Each output at its own device pixels.
                { QStringLiteral("native-resolution"), true },
                // The copy shows the main window as it was at the click.
                { QStringLiteral("hide-caller-windows"), false },
            };
            call << static_cast<int>(std::lround(m_layout.logical.x))
                 << static_cast<int>(std::lround(m_layout.logical.y))
                 << static_cast<uint>(std::lround(m_layout.logical.width))
                 << static_cast<uint>(std::lround(m_layout.logical.height)) << options
                 << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
            return bus.asyncCall(call, static_cast<int>(timeout.count()));
        }();
        // Every copy of the writing end in this process is gone once the call is answered (the
        // message and the descriptor above are, and the pending call goes with its watcher), so
        // the pipe ends when KWin has written all it will.
        ::close(ends[1]);
        auto *watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *finished) {
                    const QDBusPendingReply<QVariantMap> reply = *finished;
                    // With the pending call goes this process's last copy of the pipe's
                    // writing end.
                    finished->deleteLater();
                    if (reply.isError()) {
                        finish(failureOf(reply.error()));
                        return;
                    }
                    m_answer = reply.value();
                    m_answered = true;
                    checkDone();
                });
    }

signals:
    void finished();

private:
    void readPipe()
    {
        char chunk[1 << 16];
        while (!done()) {
            const ssize_t got = ::read(m_reader, chunk, sizeof chunk);
            if (got > 0) {
                // A writer that goes on past any picture is not read on.
                if (m_bytes.size() + got > m_limitBytes) {
                    finish(QStringLiteral("KWin wrote more than a picture of the screen"));
                    return;
                }
                m_bytes.append(chunk, got);
                continue;
            }
            if (got == 0) {
                m_ended = true;
                m_notifier->setEnabled(false);
                checkDone();
            } else if (errno != EINTR && errno != EAGAIN) {
                finish(QStringLiteral("KWin's picture could not be read: ")
                       + QString::fromLocal8Bit(std::strerror(errno)));
            } else if (errno == EINTR) {
                continue;
            }
            return;
        }
    }

    void checkDone()
    {
        if (done())
            emit finished();
    }

    void finish(const QString &failure)
    {
        if (!m_failure.isEmpty())
            return;
        m_failure = failure;
        if (m_notifier)
            m_notifier->setEnabled(false);
        emit finished();
    }

    CompositorOutput m_layout;
    std::int64_t m_limitBytes;
    int m_reader = -1;
    QSocketNotifier *m_notifier = nullptr;
    QVariantMap m_answer;
    QByteArray m_bytes;
    bool m_answered = false;
    bool m_ended = false;
    QString m_failure;
};

/// The most a picture of one output may take: four bytes a pixel of its device size, and room
/// for rows padded to twice their width.
std::int64_t limitBytesOf(const CompositorOutput &output)
{
    const double pixels = std::ceil(output.logical.width * output.scale)
            * std::ceil(output.logical.height * output.scale);
    return static_cast<std::int64_t>(pixels) * 4 * 2 + (1 << 16);
}

} // namespace

ScreenCopy copyKWinOutputs(const std::vector<CompositorOutput> &outputs,
                           std::chrono::milliseconds timeout)
{
    if (outputs.empty())
        return failedCopy(QStringLiteral("KWin's outputs are not known"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return failedCopy(QStringLiteral("there is no session bus"));

    QEventLoop loop;
    std::list<OutputCapture> captures;
    const auto allDone = [&captures] {
        return std::all_of(captures.begin(), captures.end(),
                           [](const OutputCapture &c) { return c.done(); });
    };
    for (const CompositorOutput &output : outputs) {
        OutputCapture &capture = captures.emplace_back(output, limitBytesOf(output));
        QObject::connect(&capture, &OutputCapture::finished, &loop, [&] {
            if (allDone())
                loop.quit();
        });
        capture.start(bus, timeout);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&ProgramEnding::instance(), &ProgramEnding::ending, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    if (!allDone() && !ProgramEnding::instance().isEnding())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    ScreenCopy copy;
    for (const OutputCapture &capture : captures) {
        if (!capture.failure().isEmpty())
            return failedCopy(capture.failure());
        if (!capture.done())
            return failedCopy(QStringLiteral("KWin did not give its picture in time"));
        KWinPicture picture =
                pictureFromKWin(capture.answer(), capture.bytes(), limitBytesOf(capture.layout()));
        if (picture.image.isNull())
            return failedCopy(picture.failure);
        if (!pictureFitsOutput(picture.image.size(), capture.layout()))
            return failedCopy(
                    QStringLiteral("KWin's picture of %1 x %2 pixels is not the size of its "
                                   "output")
                            .arg(picture.image.width())
                            .arg(picture.image.height()));
        copy.outputs.push_back({ capture.layout(), std::move(picture.image) });
    }
    return copy;
}

} // namespace tintwell::desktop

#include "kwinscreenshot.moc"
