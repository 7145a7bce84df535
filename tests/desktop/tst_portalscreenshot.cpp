// The desktop portal's screenshot as the program asks for it, against a portal of the test's own
// on a private session bus: every answer a portal can give, an answer that comes before the
// call returns, a portal that names another request path, one that never answers, one that
// answers only after the user took their time, none at all; Escape while waiting, which closes
// the request; answers that name no picture file of its own (a FIFO, a link, a folder, a device,
// a file too large or empty, a file of another shape or folder), which are refused or kept, never
// waited on and never removed; a file whose read never returns, which holds nothing of the
// program's; and a picture larger than Qt reads by default.

#include "desktop/portalscreenshot.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

using tintwell::desktop::PortalShot;
using tintwell::desktop::takePortalScreenshot;
using namespace std::chrono_literals;

/// The portal's request objects: counts the requests the program closed.
class FakeRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    int closed = 0;

public slots:
    void Close() { ++closed; }
};

/// A desktop portal's Screenshot interface that answers as the test tells it.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    enum class Answer { Picture, Cancelled, Refused, Never, BeforeReturning, OtherPath };

    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) { }

    Answer answer = Answer::Picture;
    QString uri;
    /// When not null, written to the file the answer names as the portal answers, as a real
    /// portal writes its shot once asked.
    QImage picture;
    QVariantMap lastOptions;
    /// How long after the call the answer comes.
    std::chrono::milliseconds delay { 20 };
    FakeRequest request;

public slots:
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &options,
                               const QDBusMessage &message)
    {
        lastOptions = options;
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = answer == Answer::OtherPath
                ? QStringLiteral("portalschoice")
                : options.value(QStringLiteral("handle_token")).toString();
        const QString path =
                QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        m_bus.unregisterObject(m_requestPath);
        m_requestPath = path;
        m_bus.registerObject(path, &request, QDBusConnection::ExportAllSlots);
        if (answer == Answer::BeforeReturning)
            respond(path);
        else if (answer != Answer::Never)
            QTimer::singleShot(delay, this, [this, path] { respond(path); });
        return QDBusObjectPath(path);
    }

private:
    QString m_requestPath;

    void respond(const QString &path)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        if (!picture.isNull())
            picture.save(QUrl(uri).toLocalFile(), "PNG");
        const uint code = answer == Answer::Cancelled ? 1 : answer == Answer::Refused ? 2 : 0;
        signal << code << QVariantMap { { QStringLiteral("uri"), uri } };
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
};

PortalShot takeShot(std::chrono::milliseconds timeout)
{
    return takePortalScreenshot(tintwell::desktop::kDefaultPictureLimitMiB, timeout);
}

class PortalScreenshotTest : public QObject
{
    Q_OBJECT

private:
    QDBusConnection m_portalBus { QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("fake portal")) };
    FakePortal m_portal { m_portalBus };
    QTemporaryDir m_home;
    QString m_pictures;

    static QImage orange(QSize size = QSize(40, 20))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(255, 128, 0));
        return image;
    }

    QString writePicture(const QString &folder,
                         const QString &name = QStringLiteral("Screenshot.png"))
    {
        const QString file = folder + QLatin1Char('/') + name;
        orange().save(file);
        return file;
    }

    /// The portal names `file`, writing `picture` into it first when one is given.
    PortalShot answerWith(const QString &file, QImage picture = {},
                          int limitMiB = tintwell::desktop::kDefaultPictureLimitMiB)
    {
        m_portal.answer = FakePortal::Answer::Picture;
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        m_portal.picture = std::move(picture);
        const PortalShot shot = takePortalScreenshot(limitMiB, 30s);
        m_portal.picture = QImage();
        return shot;
    }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        QVERIFY(m_portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        QVERIFY(m_portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                           &m_portal, QDBusConnection::ExportAllSlots));
        // The user's pictures folder, as the desktop's user-dirs file names it.
        m_pictures = m_home.path() + QStringLiteral("/Pictures");
        QVERIFY(QDir().mkpath(m_pictures));
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/config")));
        QFile dirs(m_home.path() + QStringLiteral("/config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + m_pictures.toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    }

    void readsThePictureTheAnswerNames_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("answered after the call") << int(FakePortal::Answer::Picture);
        QTest::newRow("answered before the call returns")
                << int(FakePortal::Answer::BeforeReturning);
        QTest::newRow("answered on the path the portal chose")
                << int(FakePortal::Answer::OtherPath);
    }
    void readsThePictureTheAnswerNames()
    {
        QFETCH(int, answer);
        m_portal.answer = static_cast<FakePortal::Answer>(answer);
        const QString file = m_pictures + QStringLiteral("/Screenshot.png");
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        m_portal.picture = orange();
        const PortalShot shot = takeShot(5s);
        m_portal.picture = QImage();
        QVERIFY2(shot.ok(), qPrintable(shot.failure));
        QCOMPARE(shot.image.size(), QSize(40, 20));
        QCOMPARE(shot.image.pixel(3, 3), qRgb(255, 128, 0));
        QCOMPARE(m_portal.lastOptions.value(QStringLiteral("interactive")), QVariant(false));
        QVERIFY2(!QFile::exists(file), "a picture in the user's pictures folder is removed");
    }

    void keepsAPictureOutsideTheUsersFolders()
    {
        m_portal.answer = FakePortal::Answer::Picture;
        QTemporaryDir elsewhere;
        const QString file = writePicture(elsewhere.path());
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        QVERIFY(takeShot(5s).ok());
        QVERIFY(QFile::exists(file));
    }

    void failsClearlyWithoutAPicture_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("failure");
        QTest::newRow("cancelled") << int(FakePortal::Answer::Cancelled) << QString()
                                   << QStringLiteral("the screenshot was cancelled");
        QTest::newRow("refused") << int(FakePortal::Answer::Refused) << QString()
                                 << QStringLiteral("the desktop refused the screenshot");
        QTest::newRow("never answers")
                << int(FakePortal::Answer::Never) << QString()
                << QStringLiteral("the desktop portal did not answer in time");
        QTest::newRow("names no picture") << int(FakePortal::Answer::Picture) << QString()
                                          << QStringLiteral("the desktop portal named no picture");
        QTest::newRow("names a missing file")
                << int(FakePortal::Answer::Picture)
                << QStringLiteral("file:///nonexistent/shot.png")
                << QStringLiteral("the desktop portal's picture cannot be read");
        QTest::newRow("names no local file")
                << int(FakePortal::Answer::Picture)
                << QStringLiteral("https://example.org/shot.png")
                << QStringLiteral("the desktop portal's picture is not a local file");
    }
    void failsClearlyWithoutAPicture()
    {
        QFETCH(int, answer);
        QFETCH(QString, uri);
        QFETCH(QString, failure);
        m_portal.answer = static_cast<FakePortal::Answer>(answer);
        m_portal.uri = uri;
        QElapsedTimer clock;
        clock.start();
        const PortalShot shot = takeShot(500ms);
        QVERIFY(!shot.ok());
        QVERIFY(shot.image.isNull());
        QVERIFY2(shot.failure.startsWith(failure), qPrintable(shot.failure));
        QCOMPARE(shot.refused, answer == int(FakePortal::Answer::Refused));
        QVERIFY(!shot.cancelled);
        QVERIFY2(clock.elapsed() < 5000, "the wait ends with its timeout");
    }

    void waitsForAnAnswerTheUserTakesTimeToGive()
    {
        // The desktop asks the user first; reading and answering took longer than the five
        // seconds once waited.
        m_portal.answer = FakePortal::Answer::Picture;
        m_portal.delay = 6500ms;
        const QString file = m_pictures + QStringLiteral("/Screenshot.png");
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        m_portal.picture = orange();
        const PortalShot shot = takePortalScreenshot();
        m_portal.picture = QImage();
        m_portal.delay = 20ms;
        QVERIFY2(shot.ok(), qPrintable(shot.failure));
        QCOMPARE(shot.image.pixel(3, 3), qRgb(255, 128, 0));
    }

    void escapeGivesTheWaitUpAndClosesTheRequest()
    {
        m_portal.answer = FakePortal::Answer::Never;
        const int closedBefore = m_portal.request.closed;
        QObject window; // where the key goes: the filter sees it before any window would
        QTimer::singleShot(200ms, &window, [&window] {
            QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}));
            QCoreApplication::postEvent(&window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        });
        QElapsedTimer clock;
        clock.start();
        const PortalShot shot = takePortalScreenshot(); // minutes, were it not for the key
        QVERIFY2(clock.elapsed() < 60000, "Escape ends the wait");
        QVERIFY(shot.cancelled);
        QVERIFY(!shot.ok());
        // The portal of the test answers in this thread, once the call has left.
        QTRY_COMPARE_WITH_TIMEOUT(m_portal.request.closed, closedBefore + 1, 30000);
    }

    void aFileWhoseReadNeverReturnsHoldsNothingOfTheProgram()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                              { QStringLiteral("/usr/bin") });
        QTemporaryDir mount;
        QProcess files;
        files.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        files.start(python, { QStringLiteral(TINTWELL_STUCK_FILES), mount.path() });
        if (python.isEmpty() || !files.waitForStarted())
            QSKIP("no python3 to serve the file system");
        const QString file = mount.path() + QStringLiteral("/Screenshot.png");
        // Mounted once the folder is on another file system than the one it was made on.
        struct statfs before
        {
        };
        QCOMPARE(::statfs(QFile::encodeName(QDir::tempPath()).constData(), &before), 0);
        const auto mounted = [&] {
            struct statfs now
            {
            };
            return ::statfs(QFile::encodeName(mount.path()).constData(), &now) == 0
                    && now.f_type != before.f_type;
        };
        for (QElapsedTimer clock; !mounted() && files.state() == QProcess::Running;) {
            if (!clock.isValid())
                clock.start();
            if (clock.elapsed() > 30000)
                break;
            files.waitForFinished(50);
        }
        if (!mounted()) {
            files.kill();
            files.waitForFinished();
            QSKIP("FUSE cannot mount here (fuse3 and python3-fusepy, and /dev/fuse)");
        }
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("fusermount3"),
                              { QStringLiteral("-u"), QStringLiteral("-z"), mount.path() });
            files.kill();
            files.waitForFinished();
        });

        m_portal.answer = FakePortal::Answer::Picture;
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        QElapsedTimer clock;
        clock.start();
        const PortalShot shot =
                takePortalScreenshot(tintwell::desktop::kDefaultPictureLimitMiB, 30s, 1s);
        QVERIFY2(clock.elapsed() < 20000, "the read is given up after its time");
        QVERIFY(!shot.ok());
        QVERIFY2(shot.failure.contains(QStringLiteral("took longer")), qPrintable(shot.failure));
        // The child that reads holds none of this process's descriptors: a pipe the test holds
        // the writing end of would never end for a reader of it while the child lives.
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        QCOMPARE(::fcntl(ends[1], F_SETFD, 0), 0); // inherited, were it not closed in the child
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        const PortalShot again =
                takePortalScreenshot(tintwell::desktop::kDefaultPictureLimitMiB, 30s, 1s);
        QVERIFY(!again.ok());
        ::close(ends[1]);
        QCOMPARE(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
        char byte;
        QCOMPARE(::read(ends[0], &byte, 1), 0); // the end of the pipe: no one else holds it
        ::close(ends[0]);
    }

    void failsAtOnceWithoutAPortal()
    {
        QVERIFY(m_portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
        QElapsedTimer clock;
        clock.start();
        const PortalShot shot = takeShot(5s);
        QCOMPARE(shot.failure, QStringLiteral("no desktop portal answers on the session bus"));
        QVERIFY(clock.elapsed() < 4000);
        QVERIFY(m_portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void refusesWhatIsNoPictureFileWithoutWaitingOrRemovingIt_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("failure");
        const QString unread = QStringLiteral("the desktop portal's picture cannot be read: ");
        QTest::newRow("a FIFO") << QStringLiteral("fifo")
                                << unread + QStringLiteral("it is not a regular file");
        QTest::newRow("a link to a picture")
                << QStringLiteral("link") << unread + QStringLiteral("cannot open it");
        QTest::newRow("a folder") << QStringLiteral("folder")
                                  << unread + QStringLiteral("it is not a regular file");
        QTest::newRow("a device") << QStringLiteral("/dev/zero")
                                  << unread + QStringLiteral("it is not a regular file");
        QTest::newRow("an empty file")
                << QStringLiteral("empty") << unread + QStringLiteral("its size");
        QTest::newRow("a file larger than any picture")
                << QStringLiteral("huge") << unread + QStringLiteral("its size");
        QTest::newRow("no picture") << QStringLiteral("text") << unread;
    }
    void refusesWhatIsNoPictureFileWithoutWaitingOrRemovingIt()
    {
        QFETCH(QString, made);
        QFETCH(QString, failure);
        // A device is named where it is; everything else is made afresh in the pictures folder.
        const bool device = made.startsWith(QLatin1Char('/'));
        const QString file = device ? made : m_pictures + QStringLiteral("/Screenshot.png");
        if (made == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (made == QStringLiteral("link")) {
            QVERIFY(QFile::link(writePicture(m_pictures, QStringLiteral("Screenshot-1.png")),
                                file));
        } else if (made == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(file));
        } else if (!device) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            if (made == QStringLiteral("huge"))
                QVERIFY(out.resize(qint64(tintwell::desktop::kDefaultPictureLimitMiB + 1) << 20));
            if (made == QStringLiteral("text"))
                out.write("export PATH=$HOME/bin:$PATH\n");
        }
        QElapsedTimer clock;
        clock.start();
        const PortalShot shot = answerWith(file);
        QVERIFY2(clock.elapsed() < 4000, "the answer's file is never waited on");
        QVERIFY(!shot.ok());
        QVERIFY2(shot.failure.startsWith(failure), qPrintable(shot.failure));
        struct stat left
        {
        };
        QVERIFY2(::lstat(QFile::encodeName(file).constData(), &left) == 0, "the file stays");
        if (made == QStringLiteral("link"))
            QVERIFY2(QFile::exists(m_pictures + QStringLiteral("/Screenshot-1.png")),
                     "the link's target stays");
        if (!device)
            QVERIFY(QDir(m_pictures).removeRecursively() && QDir().mkpath(m_pictures));
    }

    void keepsAPictureThatIsNotPlainlyTheShot_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::newRow("another folder") << QStringLiteral("elsewhere");
        QTest::newRow("a name of another shape") << QStringLiteral("holiday.png");
        QTest::newRow("written before the request") << QStringLiteral("old");
        QTest::newRow("a second link to it") << QStringLiteral("linked");
        if (::getuid() == 0) // where permission bits bind, root alone may give a file away
            QTest::newRow("another user's") << QStringLiteral("other user");
    }
    void keepsAPictureThatIsNotPlainlyTheShot()
    {
        QFETCH(QString, kept);
        QTemporaryDir elsewhere;
        const QString file = kept == QStringLiteral("elsewhere")
                ? writePicture(elsewhere.path())
                : writePicture(m_pictures,
                               kept == QStringLiteral("holiday.png")
                                       ? kept
                                       : QStringLiteral("Screenshot.png"));
        const QByteArray name = QFile::encodeName(file);
        if (kept == QStringLiteral("old")) {
            const struct timespec times[2] = { { ::time(nullptr) - 3600, 0 },
                                               { ::time(nullptr) - 3600, 0 } };
            QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        }
        if (kept == QStringLiteral("linked"))
            QCOMPARE(::link(name.constData(),
                            QFile::encodeName(elsewhere.path() + QStringLiteral("/copy.png"))
                                    .constData()),
                     0);
        if (kept == QStringLiteral("other user"))
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        // The portal rewrites the file in place as it answers, all but the old one.
        const PortalShot shot =
                answerWith(file, kept == QStringLiteral("old") ? QImage() : orange());
        QVERIFY2(shot.ok(), qPrintable(shot.failure));
        QCOMPARE(shot.image.size(), QSize(40, 20));
        QVERIFY2(QFile::exists(file), "the picture stays");
        QVERIFY(QFile::remove(file));
    }

    void readsAPictureLargerThanQtsDefaultWhenTheDesktopIsThatLarge()
    {
        // 6000 x 6000 at 4 bytes a pixel is 137 MiB, beyond Qt's default of 128.
        const QString file = m_pictures + QStringLiteral("/Screenshot.png");
        const QImage large = orange(QSize(6000, 6000));
        const PortalShot refused = answerWith(file, large);
        QVERIFY(!refused.ok());
        QVERIFY(QFile::remove(file)); // kept; the next answer is a file of its own
        const PortalShot shot = answerWith(file, large, 200);
        QVERIFY2(shot.ok(), qPrintable(shot.failure));
        QCOMPARE(shot.image.size(), QSize(6000, 6000));
        QCOMPARE(shot.image.pixel(5999, 5999), qRgb(255, 128, 0));
        QVERIFY2(!QFile::exists(file), "the shot is removed once read");
    }
};

QTEST_MAIN(PortalScreenshotTest)
#include "tst_portalscreenshot.moc"
