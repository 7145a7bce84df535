/*
 * Takes a picture of the desktop through the portal on the session bus and returns it as an image
 * in memory, holding the caller in a nested event loop meanwhile. takePortalScreenshot() starts
 * one ScreenshotRequest; a Response signal, a failed call or the deadline ends it, and all three
 * go through finish(), which records the outcome and stops the loop. What is left is either a
 * failure text or a URI, and readShot() turns the URI into pixels.
 */
#include "ui/portalscreenshot.h"

#include "ui/portalscreenshotfile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <utility>

namespace tintwell::ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

/// The object path the portal gives the request of `token` sent from `bus`: the sender's unique
/// name without its colon and with "_" for ".", then the token.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    // A unique name ":1.42" becomes "1_42", so token tintwell1 gives
    // "/org/freedesktop/portal/desktop/request/1_42/tintwell1".
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return kObject + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QString nextToken()
{
    static std::atomic<unsigned> counter { 0 };
    // Each request gets a token of its own, starting at tintwell1, so a late Response to an
    // abandoned request arrives on a path the next one does not listen to.
    return QStringLiteral("tintwell%1").arg(++counter);
}

/// One Screenshot request, from the call to the portal's Response on the request object.
class ScreenshotRequest : public QObject
{
    Q_OBJECT

public:
    ScreenshotRequest(QDBusConnection bus, QEventLoop &loop) : m_bus(std::move(bus)), m_loop(loop)
    {
    }

    /// Subscribes to the predicted request path before calling, so that an answer given at once
    /// is not missed; follows the path the portal returns should an older one name another.
    void start()
    {
        const QString token = nextToken();
        listenOn(requestPath(m_bus, token));
        QDBusMessage call = QDBusMessage::createMethodCall(
                kService, kObject, QStringLiteral("org.freedesktop.portal.Screenshot"),
                QStringLiteral("Screenshot"));
        const QVariantMap options { { QStringLiteral("handle_token"), token },
                                    { QStringLiteral("interactive"), false } };
        call << QString() << options;
        // A child of the request, so a reply that comes after the request is gone finds no watcher
        // to call back.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    if (reply.isError()) {
                        finish(reply.error().name()
                                               == QStringLiteral(
                                                       "org.freedesktop.DBus.Error.ServiceUnknown")
                                       ? QStringLiteral(
                                               "no desktop portal answers on the session bus")
                                       : QStringLiteral("the desktop portal failed: ")
                                               + reply.error().message());
                        return;
                    }
                    // A good reply only says that the request was accepted; the picture's URI
                    // comes in the Response signal on this path.
                    if (reply.value().path() != m_path)
                        listenOn(reply.value().path());
                });
    }

    /// Gives up waiting: asks the portal to drop the request, without waiting for that either.
    void abandon()
    {
        m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_path, kRequest,
                                                       QStringLiteral("Close")));
        finish(QStringLiteral("the desktop portal did not answer in time"));
    }

    bool done() const { return m_done; }
    const QString &failure() const { return m_failure; }
    const QString &uri() const { return m_uri; }

public slots:
    void onResponse(uint response, const QVariantMap &results)
    {
        if (response == 0)
            m_uri = results.value(QStringLiteral("uri")).toString();
        // Success without a URI is turned into a failure here, so readShot() is reached only with
        // a URI that is not empty.
        finish(response == 0
                       ? (m_uri.isEmpty() ? QStringLiteral("the desktop portal named no picture")
                                          : QString())
                       : response == 1 ? QStringLiteral("the screenshot was cancelled")
                                       : QStringLiteral("the desktop refused the screenshot"));
    }

private:
    void listenOn(const QString &path)
    {
        if (!m_path.isEmpty())
            m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                             SLOT(onResponse(uint, QVariantMap)));
        m_path = path;
        // The slot is found at run time by this text, so a change to onResponse's name or
        // parameters must be made in each connect and disconnect too.
        m_bus.connect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)));
    }

    void finish(const QString &failure)
    {
        // The first outcome stands: an error reply or a deadline that comes after a Response
        // changes nothing.
        if (m_done)
            return;
        m_done = true;
        m_failure = failure;
        m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_loop.quit();
    }

    QDBusConnection m_bus;
    // Belongs to the caller and must outlive the request, since finish() stops it.
    QEventLoop &m_loop;
    QString m_path;
    QString m_uri;
    QString m_failure;
    bool m_done = false;
};

/// Reads the picture into memory; the file is removed afterwards only where that is safe.
PortalShot readShot(const QString &uri)
{
    PortalShot shot;
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        shot.failure = QStringLiteral("the desktop portal's picture is not a local file: ") + uri;
        return shot;
    }
    const QString file = url.toLocalFile();
    QImageReader reader(file);
    shot.image = reader.read().convertToFormat(QImage::Format_RGB32);
    // A failed read leaves a null image, and converting a null image gives a null one, so a single
    // test after both steps is enough.
    if (shot.image.isNull())
        shot.failure = QStringLiteral("the desktop portal's picture cannot be read: ")
                + reader.errorString();
    if (mayRemoveShotFile(file, portalShotOwnFolders()))
        QFile::remove(file);
    return shot;
}

} // namespace

PortalShot takePortalScreenshot(std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return { {}, QStringLiteral("there is no session bus"), {} };

    QEventLoop loop;
    ScreenshotRequest request(bus, loop);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &request, &ScreenshotRequest::abandon);
    // Runs from before the call is sent, so the one timeout covers both the call's reply and the
    // wait for the Response.
    deadline.start(timeout);
    request.start();
    // quit() has no effect on a loop that is not running yet, so entering it after the request has
    // ended would wait with nothing left to stop it.
    if (!request.done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Taken before the file is read, so answerTime measures the portal and not the decoding.
    const std::chrono::milliseconds answered { clock.elapsed() };
    if (!request.failure().isEmpty())
        return { {}, request.failure(), answered };
    PortalShot shot = readShot(request.uri());
    shot.answerTime = answered;
    return shot;
}

} // namespace tintwell::ui

#include "portalscreenshot.moc"
