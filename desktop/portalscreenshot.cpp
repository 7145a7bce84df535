/*
 * Gets one picture of the desktop over D-Bus and turns the event-driven exchange into a call that
 * returns a result. takePortalScreenshot() runs a nested event loop while a ScreenshotRequest
 * waits for the portal; an answer, an error, the deadline, Escape or the program's ending settles
 * the request through finish(), which stops the loop. The first of these to come decides the
 * outcome. Only a request that ended without a failure goes on to readShot(), which has the named
 * file read, decoded and perhaps removed.
 */
#include "desktop/portalscreenshot.h"

#include "desktop/portalscreenshotfile.h"
#include "desktop/programending.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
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
    // For example, ":1.42" with the token "tintwell1" gives
    // "/org/freedesktop/portal/desktop/request/1_42/tintwell1".
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return kObject + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// Each call gives another token ("tintwell1", "tintwell2"), so that two requests sent over the
// same connection never share a request path.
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
    // Keeps a reference to `loop`, which must therefore outlive the request.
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
        // The token sent here has to be the one requestPath() was given, or the portal's answer
        // comes from a path nobody listens on until the reply names it.
        const QVariantMap options { { QStringLiteral("handle_token"), token },
                                    { QStringLiteral("interactive"), false } };
        call << QString() << options;
        // The watcher is a child of the request, so a reply still outstanding when the request is
        // destroyed calls nothing.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *finished) {
                    finished->deleteLater();
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    // An error reply means that no Response will follow, so the request ends here
                    // instead of waiting for the deadline.
                    if (reply.isError()) {
                        finish(reply.error().name()
                                               == QStringLiteral(
                                                       "org.freedesktop.DBus.Error.ServiceUnknown")
                                       ? QCoreApplication::translate(
                                               "PortalScreenshot",
                                               "no desktop portal answers on the session bus")
                                       : QCoreApplication::translate(
                                                 "PortalScreenshot",
                                                 "the desktop portal failed: %1")
                                                 .arg(reply.error().message()));
                        return;
                    }
                    // A successful reply carries only the path of the request object, not the
                    // picture: the wait goes on until onResponse().
                    if (reply.value().path() != m_path)
                        listenOn(reply.value().path());
                });
    }

    /// Gives up waiting for `why`, or with no failure to tell when `cancelled`: asks the portal
    /// to drop the request, waiting a moment for the request to leave, since the program may be
    /// about to end.
    void abandon(const QString &why, bool cancelled = false)
    {
        if (m_done)
            return;
        m_cancelled = cancelled;
        constexpr int kCloseTimeoutMs = 500;
        // QDBus::Block waits without running the event loop, so no other handler of this thread
        // can settle the request between the check above and finish(). The reply is ignored: the
        // request counts as ended even if the portal does not answer within the 500 ms.
        m_bus.call(
                QDBusMessage::createMethodCall(kService, m_path, kRequest, QStringLiteral("Close")),
                QDBus::Block, kCloseTimeoutMs);
        finish(why);
    }

    bool done() const { return m_done; }
    bool cancelled() const { return m_cancelled; }
    bool refused() const { return m_refused; }
    // Empty before the end as well as after a success, so it means success only once done() holds.
    const QString &failure() const { return m_failure; }
    const QString &uri() const { return m_uri; }

public slots:
    // Found by its signature as text: the parameter types must stay as the SLOT() strings in
    // listenOn() and finish() spell them. Response 1, a cancel on the desktop's side, gives a
    // failure text but leaves m_cancelled false, since only abandon() sets that.
    void onResponse(uint response, const QVariantMap &results)
    {
        if (response == 0)
            m_uri = results.value(QStringLiteral("uri")).toString();
        m_refused = response == 2;
        // A success without a uri is made a failure, so a finished request with an empty failure
        // always has a uri to read.
        finish(response == 0 ? (m_uri.isEmpty() ? QCoreApplication::translate(
                                        "PortalScreenshot", "the desktop portal named no picture")
                                                : QString())
                       : response == 1
                       ? QCoreApplication::translate("PortalScreenshot",
                                                     "the screenshot was cancelled")
                       : QCoreApplication::translate("PortalScreenshot",
                                                     "the desktop refused the screenshot"));
    }

private:
    // Moves the subscription rather than adding one, and keeps m_path on the object that abandon()
    // has to close and finish() has to unsubscribe from.
    void listenOn(const QString &path)
    {
        if (!m_path.isEmpty())
            m_bus.disconnect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                             SLOT(onResponse(uint, QVariantMap)));
        m_path = path;
        m_bus.connect(kService, m_path, kRequest, QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)));
    }

    // Every way to end comes through here. Later calls change nothing, so a deadline that passes
    // after the answer cannot replace its result.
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
    bool m_cancelled = false;
    bool m_refused = false;
};

/// While the portal's answer is waited for, the program's windows are drawn but take no input,
/// but for Escape, which gives the wait up.
class InputWhileWaiting : public QObject
{
public:
    explicit InputWhileWaiting(std::function<void()> cancel) : m_cancel(std::move(cancel))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputWhileWaiting() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputWhileWaiting(const InputWhileWaiting &) = delete;
    InputWhileWaiting &operator=(const InputWhileWaiting &) = delete;

protected:
    // Returning true keeps an event from its receiver. The cast catches mouse, key, wheel and
    // touch events without a list of types, while paint, timer and similar events pass on to the
    // windows. Escape is tested first because the cast would swallow it too.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_cancel();
            return true;
        }
        return dynamic_cast<QInputEvent *>(event) != nullptr
                || QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_cancel;
};

/// Reads the picture the answer names into memory.
PortalShot readShot(const QString &uri, int pictureLimitMiB, std::int64_t requestSent,
                    std::chrono::milliseconds timeout)
{
    PortalShot shot;
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        shot.failure =
                QCoreApplication::translate("PortalScreenshot",
                                            "the desktop portal's picture is not a local file: %1")
                        .arg(uri);
        return shot;
    }
    const ShotFile file = takeShotFile(url.toLocalFile(), pictureLimitMiB,
                                       shotFileExpectation(requestSent), timeout);
    shot.image = file.image;
    // Asked after the read, so an ending that began while the file was read or decoded marks the
    // shot as cancelled, even when it holds an image.
    shot.cancelled = ProgramEnding::instance().isEnding();
    if (!file.failure.isEmpty())
        shot.failure =
                QCoreApplication::translate("PortalScreenshot",
                                            "the desktop portal's picture cannot be read: %1")
                        .arg(file.failure);
    return shot;
}

} // namespace

PortalShot takePortalScreenshot(int pictureLimitMiB, std::chrono::milliseconds answerTimeout,
                                std::chrono::milliseconds pictureTimeout)
{
    QElapsedTimer clock;
    clock.start();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return { {},
                 QCoreApplication::translate("PortalScreenshot", "there is no session bus"),
                 {} };
    // A signal sent before the connection below is made would never arrive, and the wait would
    // then last until the deadline.
    if (ProgramEnding::instance().isEnding()) {
        PortalShot ending {
            {}, QCoreApplication::translate("PortalScreenshot", "the program is ending"), {}
        };
        ending.cancelled = true;
        return ending;
    }

    // Declared before the request, which refers to it, and so destroyed after it.
    QEventLoop loop;
    ScreenshotRequest request(bus, loop);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &request, [&request] {
        request.abandon(QCoreApplication::translate("PortalScreenshot",
                                                    "the desktop portal did not answer in time"));
    });
    const auto cancel = [&request] {
        request.abandon(
                QCoreApplication::translate("PortalScreenshot", "the screenshot was cancelled"),
                true);
    };
    QObject::connect(&ProgramEnding::instance(), &ProgramEnding::ending, &request, cancel);
    deadline.start(answerTimeout);
    // Any file the answer names must have been written after this.
    const std::int64_t requestSent = wallClockNow();
    request.start();
    // A quit() before exec() has no effect, so the loop may only be entered while the request is
    // still open.
    if (!request.done()) {
        // Lives only as long as the loop: input is filtered no longer once the answer is there.
        // The loop must not exclude user input itself, or Escape would not reach the filter.
        const InputWhileWaiting input(cancel);
        loop.exec();
    }
    // The loop also ends when the application quits: the request is dropped then too.
    if (!request.done())
        cancel();

    // Taken before the file is read, so that answerTime leaves out reading and decoding. After a
    // cancel or timeout it includes the wait for Close.
    const std::chrono::milliseconds answered { clock.elapsed() };
    if (!request.failure().isEmpty()) {
        PortalShot failed { {}, request.failure(), answered };
        failed.refused = request.refused();
        failed.cancelled = request.cancelled();
        return failed;
    }
    // The file has a time limit of its own, counted from here: with the defaults, up to 5 minutes
    // for the answer and then 20 seconds for the file.
    PortalShot shot = readShot(request.uri(), pictureLimitMiB, requestSent, pictureTimeout);
    shot.answerTime = answered;
    return shot;
}

} // namespace tintwell::desktop

#include "portalscreenshot.moc"
