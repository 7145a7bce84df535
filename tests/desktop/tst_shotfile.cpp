// The portal's picture file as the program reads and removes it, on real files: a name with a
// control character is refused before anything is opened, a shot written right after the
// request is removed every time, and a file written before the request, however shortly, is
// kept.

#include "desktop/portalscreenshotfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

using tintwell::desktop::takeShotFile;
using tintwell::desktop::wallClockNow;

namespace {

constexpr int kLimitMiB = 16;
// Far past what a local file takes to read: only a file that never answers reaches it.
constexpr std::chrono::seconds kPatience { 30 };

std::int64_t nanoseconds(const struct timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

class ShotFileTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_pictures;

    tintwell::desktop::ShotFileExpectation expectation(std::int64_t requestSent) const
    {
        return { static_cast<std::uint32_t>(::getuid()),
                 requestSent,
                 QFile::encodeName(QDir::cleanPath(m_pictures.path())).toStdString(),
                 {} };
    }

    QString writeShot(const QString &name) const
    {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(qRgb(255, 128, 0));
        const QString file = m_pictures.filePath(name);
        return image.save(file, "PNG") ? file : QString();
    }

private slots:
    void init() { QVERIFY(m_pictures.isValid()); }

    void refusesANameWithAControlCharacterBeforeOpeningIt_data()
    {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("reachable");
        // Each name ends in ".png" only past the control; the file the system would reach
        // otherwise is a fresh shot of the user's pictures folder.
        QTest::newRow("a NUL") << QStringLiteral("Screenshot%00.png")
                               << QStringLiteral("Screenshot");
        QTest::newRow("a line end")
                << QStringLiteral("Screenshot%0A.png") << QStringLiteral("Screenshot\n.png");
        QTest::newRow("an escape")
                << QStringLiteral("Screenshot%1B.png") << QStringLiteral("Screenshot\x1b.png");
    }
    void refusesANameWithAControlCharacterBeforeOpeningIt()
    {
        QFETCH(QString, encoded);
        QFETCH(QString, reachable);
        const std::int64_t requestSent = wallClockNow();
        const QString file = writeShot(reachable);
        QVERIFY(!file.isEmpty());
        const QString named =
                QUrl(QUrl::fromLocalFile(m_pictures.path()).toString() + QLatin1Char('/') + encoded)
                        .toLocalFile();
        QCOMPARE(named.size(), m_pictures.path().size() + qsizetype(sizeof "/Screenshot?.png") - 1);
        const auto shot = takeShotFile(named, kLimitMiB, expectation(requestSent), kPatience);
        QCOMPARE(shot.failure, QStringLiteral("its name holds a control character"));
        QVERIFY(shot.image.isNull());
        QVERIFY(!shot.removed);
        QVERIFY2(QFile::exists(file), "the file the name reaches stays");
    }

    void removesAShotWrittenRightAfterTheRequest()
    {
        // The kernel stamps files from a clock that lags the fine one by up to a tick; read
        // from the wrong one, most of these shots would look older than their request.
        for (int round = 0; round < 200; ++round) {
            const std::int64_t requestSent = wallClockNow();
            const QString file = writeShot(QStringLiteral("Screenshot.png"));
            QVERIFY(!file.isEmpty());
            struct stat written
            {
            };
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &written), 0);
            if (written.st_mtim.tv_nsec == 0 && written.st_ctim.tv_nsec == 0)
                QSKIP("the temporary folder keeps whole seconds: its fresh shots are kept");
            const auto shot = takeShotFile(file, kLimitMiB, expectation(requestSent), kPatience);
            QVERIFY2(shot.failure.isEmpty(), qPrintable(shot.failure));
            QVERIFY2(shot.removed, qPrintable(QStringLiteral("kept in round %1").arg(round)));
        }
    }

    void keepsAShotWrittenJustBeforeTheRequest()
    {
        const QString file = writeShot(QStringLiteral("Screenshot from earlier.png"));
        QVERIFY(!file.isEmpty());
        struct stat written
        {
        };
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &written), 0);
        const std::int64_t stamped =
                std::max(nanoseconds(written.st_mtim), nanoseconds(written.st_ctim));
        // The first reading of the clock past the file's stamp: the request could not follow
        // the file any closer.
        std::int64_t requestSent = wallClockNow();
        QTRY_VERIFY_WITH_TIMEOUT((requestSent = wallClockNow()) > stamped, 30000);
        const auto shot = takeShotFile(file, kLimitMiB, expectation(requestSent), kPatience);
        QVERIFY2(shot.failure.isEmpty(), qPrintable(shot.failure));
        QCOMPARE(shot.image.size(), QSize(8, 4));
        QVERIFY(!shot.removed);
        QVERIFY(QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(ShotFileTest)

#include "tst_shotfile.moc"
