// The desktop portal's screenshot as the program asks for it, against a portal of the test's own
// on a private session bus: every answer a portal can give, an answer that comes before the
// call returns, a portal that names another request path, one that never answers, none at all;
// and which picture files may be removed once read.

#include "ui/portalscreenshot.h"
#include "ui/portalscreenshotfile.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using tintwell::ui::mayRemoveShotFile;
using tintwell::ui::PortalShot;
using tintwell::ui::takePortalScreenshot;
using namespace std::chrono_literals;

/// A desktop portal's Screenshot interface that answers as the test tells it.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    // The first three values differ only in the response code and uri sent. Never sends no
    // response, BeforeReturning sends it while the call is still being handled, and OtherPath
    // answers on a request path built without the caller's token.
    enum class Answer { Picture, Cancelled, Refused, Never, BeforeReturning, OtherPath };

    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) { }

    // A test sets answer and uri before it asks for a screenshot. Both keep their values from one
    // test to the next, so each test that depends on them sets them anew.
    Answer answer = Answer::Picture;
    QString uri;
    QVariantMap lastOptions;

public slots:
    // Qt fills in the trailing QDBusMessage itself; it is not an argument on the bus. It is needed
    // here for the caller's unique name, which is part of the request path.
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &options,
                               const QDBusMessage &message)
    {
        lastOptions = options;
        // A unique name such as ":1.42" cannot stand in an object path, so the colon is dropped
        // and the dot replaced: "1_42". With the token "abc" the path ends in "/request/1_42/abc".
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = answer == Answer::OtherPath
                ? QStringLiteral("portalschoice")
                : options.value(QStringLiteral("handle_token")).toString();
        const QString path =
                QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        // Calling respond() here puts the signal on the connection ahead of the method's reply, so
        // a caller that subscribes only after the reply would miss it. The timer gives the usual
        // order: the reply first, the signal about 20 ms later, once the event loop runs again.
        if (answer == Answer::BeforeReturning)
            respond(path);
        else if (answer != Answer::Never)
            QTimer::singleShot(20, this, [this, path] { respond(path); });
        return QDBusObjectPath(path);
    }

private:
    void respond(const QString &path)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // Codes of the portal's Request interface: 0 for success, 1 for cancelled by the user, 2
        // for ended in some other way. BeforeReturning and OtherPath fall through to 0 like
        // Picture.
        const uint code = answer == Answer::Cancelled ? 1 : answer == Answer::Refused ? 2 : 0;
        signal << code << QVariantMap { { QStringLiteral("uri"), uri } };
        m_bus.send(signal);
    }

    // A copied QDBusConnection refers to the same connection, so the signals leave from the one
    // that owns the portal's bus name.
    QDBusConnection m_bus;
};

// Qt Test runs the private slots in the order they are declared, with initTestCase first. They
// share one fake portal, one bus name and one pictures folder.
class PortalScreenshotTest : public QObject
{
    Q_OBJECT

private:
    // A named connection of its own, apart from sessionBus(), gives the fake a different unique
    // name from the program's side. It must be declared before m_portal, which is built from it.
    QDBusConnection m_portalBus { QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("fake portal")) };
    FakePortal m_portal { m_portalBus };
    QTemporaryDir m_home;
    QString m_pictures;

    // The file name is fixed, so a second picture in the same folder replaces the first. The size
    // and colour are what readsThePictureTheAnswerNames looks for.
    QString writePicture(const QString &folder)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(qRgb(255, 128, 0));
        const QString file = folder + QStringLiteral("/Screenshot.png");
        image.save(file);
        return file;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole test, not just this step.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        // This fails if another process already owns the name, so the test cannot run by mistake
        // against a real portal.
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
        // Closing writes out the buffered line, so the file is complete before anything reads it.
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
        // Written afresh for every data row, because a passing row ends with the file removed.
        const QString file = writePicture(m_pictures);
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        const PortalShot shot = takePortalScreenshot(5s);
        QVERIFY2(shot.ok(), qPrintable(shot.failure));
        QCOMPARE(shot.image.size(), QSize(40, 20));
        // PNG is lossless, so the exact colour can be expected.
        QCOMPARE(shot.image.pixel(3, 3), qRgb(255, 128, 0));
        QCOMPARE(m_portal.lastOptions.value(QStringLiteral("interactive")), QVariant(false));
        QVERIFY2(!QFile::exists(file), "a picture in the user's pictures folder is removed");
    }

    // The temporary folder is not named in user-dirs.dirs, so the picture is read but its file
    // stays.
    void keepsAPictureOutsideTheUsersFolders()
    {
        m_portal.answer = FakePortal::Answer::Picture;
        QTemporaryDir elsewhere;
        const QString file = writePicture(elsewhere.path());
        m_portal.uri = QUrl::fromLocalFile(file).toString();
        QVERIFY(takePortalScreenshot(5s).ok());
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
        // Only the "never answers" row has to use up this limit; the fake answers the others after
        // about 20 ms.
        const PortalShot shot = takePortalScreenshot(500ms);
        QVERIFY(!shot.ok());
        QVERIFY(shot.image.isNull());
        // Only the start is compared, which leaves room for details after the fixed words.
        QVERIFY2(shot.failure.startsWith(failure), qPrintable(shot.failure));
        QVERIFY2(clock.elapsed() < 5000, "the wait ends with its timeout");
    }

    void failsAtOnceWithoutAPortal()
    {
        // The connection and the registered object stay; only the name loses its owner. It is
        // taken back at the end for whatever runs later.
        QVERIFY(m_portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
        QElapsedTimer clock;
        clock.start();
        const PortalShot shot = takePortalScreenshot(5s);
        QCOMPARE(shot.failure, QStringLiteral("no desktop portal answers on the session bus"));
        // The bound lies below the 5 s timeout, so waiting that out instead of failing early would
        // not pass.
        QVERIFY(clock.elapsed() < 4000);
        QVERIFY(m_portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // Calls the rule directly, without the bus. A file may lie in a listed folder or one folder
    // below it, as "doc/a1b2/Screenshot.png" does, but "Pictures/sub/deeper/Screenshot.png" is too
    // deep.
    void removesOnlyTheUsersOwnFilesInTheUsersFolders()
    {
        QTemporaryDir root;
        const QString own = root.path() + QStringLiteral("/Pictures");
        const QString other = root.path() + QStringLiteral("/other");
        const QString documents = root.path() + QStringLiteral("/doc");
        for (const QString &folder : { own, other, documents + QStringLiteral("/a1b2"),
                                       own + QStringLiteral("/sub/deeper") })
            QVERIFY(QDir().mkpath(folder));
        const QStringList folders { own, documents };
        const QString inOwn = writePicture(own);
        const QString inOther = writePicture(other);
        const QString inDocument = writePicture(documents + QStringLiteral("/a1b2"));
        const QString tooDeep = writePicture(own + QStringLiteral("/sub/deeper"));
        const QString linkedFolder = root.path() + QStringLiteral("/linked");
        QVERIFY(QFile::link(other, linkedFolder));
        const QString link = own + QStringLiteral("/link.png");
        QVERIFY(QFile::link(inOther, link));

        QVERIFY(mayRemoveShotFile(inOwn, folders));
        QVERIFY(mayRemoveShotFile(inDocument, folders));
        QVERIFY2(!mayRemoveShotFile(inOther, folders), "a folder not the user's own");
        QVERIFY2(!mayRemoveShotFile(tooDeep, folders), "two folders down");
        QVERIFY2(!mayRemoveShotFile(link, folders), "a link is not followed");
        // The link itself is the listed folder here, so the refusal comes from the link and not
        // from a folder missing from the list.
        QVERIFY2(!mayRemoveShotFile(linkedFolder + QStringLiteral("/Screenshot.png"),
                                    { linkedFolder }),
                 "a folder reached through a link");
        // As text this path begins with a listed folder, yet it leads to the existing file in
        // "other"; comparing prefixes alone would accept it.
        QVERIFY2(!mayRemoveShotFile(own + QStringLiteral("/../other/Screenshot.png"), folders),
                 "a path that climbs out");
        QVERIFY2(!mayRemoveShotFile(QStringLiteral("Screenshot.png"), folders), "relative");
        QVERIFY2(!mayRemoveShotFile(own + QStringLiteral("/missing.png"), folders), "missing");
        QVERIFY2(!mayRemoveShotFile(own + QStringLiteral("/sub"), folders), "a folder");
        QVERIFY2(!mayRemoveShotFile(QStringLiteral("/tmp/out.png"), folders),
                 "the wlroots portal's shared file");
        // Only where permission bits bind: a file of another user in the user's own folder.
        if (::getuid() == 0) {
            // Only root can give a file away, hence the check above. This comes last because inOwn
            // had to belong to the user for the earlier check that accepts it.
            QVERIFY(::chown(QFile::encodeName(inOwn).constData(), 65534, 65534) == 0);
            QVERIFY2(!mayRemoveShotFile(inOwn, folders), "another user's file");
        }
    }
};

// Creates a QCoreApplication, which supplies the event loop that D-Bus and the timers need without
// requiring a display. QImage works without a GUI application.
QTEST_GUILESS_MAIN(PortalScreenshotTest)
#include "tst_portalscreenshot.moc"
