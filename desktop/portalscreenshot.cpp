#include "desktop/portalscreenshot.h"

#include "desktop/portalscreenshotfile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <thread>
#include <utility>

namespace tintwell::desktop {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

/// The object path the portal gives the request of `token` sent from `bus`: the sender's unique
/// name without its colon and with "_" for ".", then the token.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return kObject + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QString nextToken()
{
    static std::atomic<unsigned> counter { 0 };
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
        m_bus.connect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)));
    }

    void finish(const QString &failure)
    {
        if (m_done)
            return;
        m_done = true;
        m_failure = failure;
        m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_loop.quit();
    }

    QDBusConnection m_bus;
    QEventLoop &m_loop;
    QString m_path;
    QString m_uri;
    QString m_failure;
    bool m_done = false;
};

/// The longest the picture's file may take to read and decode: a picture of the largest desktop
/// decodes within seconds even on a busy machine; a file system that answers slower than this
/// (the document portal's is served by a process of its own) is not waited for.
constexpr std::chrono::seconds kReadTimeout { 20 };

/// Reads the picture into memory, in a thread of its own so that the window is drawn and the
/// signals that end the program are handled meanwhile, whatever the file turns out to be.
PortalShot readShot(const QString &uri, int pictureLimitMiB, std::int64_t requestSent)
{
    PortalShot shot;
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        shot.failure = QStringLiteral("the desktop portal's picture is not a local file: ") + uri;
        return shot;
    }
    QPromise<ShotFile> promise;
    QFuture<ShotFile> future = promise.future();
    promise.start();
    std::thread([promise = std::move(promise), file = url.toLocalFile(), pictureLimitMiB,
                 expected = shotFileExpectation(requestSent)]() mutable {
        promise.addResult(takeShotFile(file, pictureLimitMiB, expected));
        promise.finish();
    }).detach();

    QEventLoop loop;
    QFutureWatcher<ShotFile> watcher;
    QObject::connect(&watcher, &QFutureWatcher<ShotFile>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    QTimer::singleShot(kReadTimeout, &loop, &QEventLoop::quit);
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!future.isFinished()) {
        shot.failure = QStringLiteral("the desktop portal's picture cannot be read: it took "
                                      "longer than %1 seconds")
                               .arg(kReadTimeout.count());
        return shot;
    }
    const ShotFile file = future.result();
    shot.image = file.image;
    if (!file.failure.isEmpty())
        shot.failure =
                QStringLiteral("the desktop portal's picture cannot be read: ") + file.failure;
    return shot;
}

} // namespace

PortalShot takePortalScreenshot(int pictureLimitMiB, std::chrono::milliseconds timeout)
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
    deadline.start(timeout);
    // Any file the answer names must have been written after this.
    const std::int64_t requestSent = wallClockNow();
    request.start();
    if (!request.done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const std::chrono::milliseconds answered { clock.elapsed() };
    if (!request.failure().isEmpty())
        return { {}, request.failure(), answered };
    PortalShot shot = readShot(request.uri(), pictureLimitMiB, requestSent);
    shot.answerTime = answered;
    return shot;
}

} // namespace tintwell::desktop

#include "portalscreenshot.moc"
