// KWin's own screenshot as the picker asks for it: a table of answers that do not match the bytes
// of their pipe, each refused; and against a KWin of the test's own on a private session bus, a
// picture that arrives, a refusal, no KWin at all, and a KWin that never answers, or answers and
// never ends its pipe, or writes less than it said, each ending in a failure within the timeout;
// and a picture of another size than its output's device pixels, refused.

#include "desktop/kwinscreenshot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using tintwell::desktop::CompositorOutput;
using tintwell::desktop::copyKWinOutputs;
using tintwell::desktop::pictureFromKWin;
using namespace std::chrono_literals;

namespace {

/// The answer KWin gives for a raw picture.
QVariantMap answerFor(uint width, uint height, uint stride, uint format)
{
    // The numbers go in as unsigned ints, the type the parser insists on; the refusal table shows
    // that the same height stored as a signed int is turned down.
    return { { QStringLiteral("type"), QStringLiteral("raw") },
             { QStringLiteral("width"), width },
             { QStringLiteral("height"), height },
             { QStringLiteral("stride"), stride },
             { QStringLiteral("format"), format } };
}

/// Rows of `stride` bytes, each pixel 0xFF8000 (orange) in the machine's order, the padding 0x55.
QByteArray orangeRows(int width, int height, int stride)
{
    // Widening the stride before the multiplication keeps the byte count from overflowing an int.
    // The padding differs from the pixel colour, so a reader that took rows as tightly packed
    // would show grey where orange belongs.
    QByteArray bytes(qsizetype { stride } * height, '\x55');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const quint32 pixel = 0x00FF8000; // the alpha byte as an XRGB copy may leave it
            // Rows start a stride apart, not a width apart: with a stride of 16, pixel (2, 1)
            // lands at 16 + 8 = 24 and bytes 28 to 31 stay padding.
            std::memcpy(bytes.data() + qsizetype { stride } * y + x * 4, &pixel, 4);
        }
    }
    return bytes;
}

// 1 MiB, 1048576 bytes: ample for the small pictures here, and half of what the "larger than the
// limit" row sends.
constexpr std::int64_t kLimit = 1 << 20;

} // namespace

/// KWin's screenshot interface, answering CaptureArea as the test tells it.
class FakeKWin : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")

public:
    // Refused and Never leave the pipe unwritten. PipeKeptOpen and FewerBytes send the same good
    // reply as Picture and differ only in what happens on the pipe.
    enum class Answer { Picture, Refused, Never, PipeKeptOpen, FewerBytes };
    Q_ENUM(Answer)

    explicit FakeKWin(QDBusConnection bus) : m_bus(std::move(bus)) { }

    // Writing ends kept by PipeKeptOpen stay open until here, so no reader sees those pipes end
    // while the tests run.
    ~FakeKWin() override
    {
        for (int fd : m_kept)
            ::close(fd);
    }

    // Stays as the last test left it, so a test that depends on the answer sets it first.
    Answer answer = Answer::Picture;
    /// The size of every picture; each output's logical size when empty.
    QSize pictureSize;
    // Overwritten by each call: after a copy of two outputs it holds the options of the second.
    QVariantMap lastOptions;
    QList<QVariant> lastArea;

public slots:
    // QtDBus fills the trailing QDBusMessage with the call itself, so it is no argument of the
    // D-Bus method. The slot needs it to build its replies by hand.
    QVariantMap CaptureArea(int x, int y, uint width, uint height, const QVariantMap &options,
                            const QDBusUnixFileDescriptor &pipe, const QDBusMessage &message)
    {
        lastOptions = options;
        lastArea = { x, y, width, height };
        // Without this QtDBus would send the returned map as the reply. With it the empty maps
        // returned below go nowhere, and a call that sends nothing stays unanswered, which is what
        // Never relies on.
        message.setDelayedReply(true);
        if (answer == Answer::Refused) {
            m_bus.send(message.createErrorReply(
                    QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                    QStringLiteral("The process is not authorized to take a screenshot")));
            return {};
        }
        if (answer == Answer::Never)
            return {};
        // An empty pictureSize gives one pixel for each unit of the area asked for; a set one is
        // sent whatever the caller asked, which is how a wrong size is staged.
        const int w = pictureSize.isEmpty() ? static_cast<int>(width) : pictureSize.width();
        const int h = pictureSize.isEmpty() ? static_cast<int>(height) : pictureSize.height();
        // Eight bytes of padding a row: 40 pixels give a stride of 168, and 20 such rows make 3360
        // bytes.
        const int stride = w * 4 + 8;
        m_bus.send(message.createReply(QVariant(answerFor(uint(w), uint(h), uint(stride), 4))));
        // Small pictures only: the pipe holds them whole, so writing them here never waits.
        QByteArray bytes = orangeRows(w, h, stride);
        // The reply already sent still promises the full size, so for a 40 x 20 picture 3359 bytes
        // arrive where 3360 were announced.
        if (answer == Answer::FewerBytes)
            bytes.chop(1);
        // The QDBusUnixFileDescriptor closes its own descriptor when it is destroyed. The
        // duplicate belongs to this class, which can then close it at once or hold it beyond the
        // call.
        const int fd = ::fcntl(pipe.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size())
            qWarning("the fake KWin could not write its picture");
        // All the bytes have been written, but a reader waiting for the end of the pipe waits on,
        // since one writing end is still open.
        if (answer == Answer::PipeKeptOpen)
            m_kept.push_back(fd);
        else
            ::close(fd);
        return {};
    }

private:
    QDBusConnection m_bus;
    std::vector<int> m_kept;
};

// The cases share one fake KWin and one bus connection, and run in the order declared. A case that
// changes the picture size or takes the service off the bus puts it back before its checks,
// because a failed check returns from the function at once.
class KWinScreenshotTest : public QObject
{
    Q_OBJECT

private:
    // A named connection of its own, apart from sessionBus(), gives the fake its own address on
    // the bus. It must be declared before m_kwin, which is initialised from it.
    QDBusConnection m_kwinBus { QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                              QStringLiteral("fake kwin")) };
    FakeKWin m_kwin { m_kwinBus };
    // The two differ in size and position, so pictures that were swapped or given the wrong layout
    // would be noticed.
    const std::vector<CompositorOutput> m_outputs { { { 0, 0, 40, 20 }, 1.0 },
                                                    { { 40, 0, 30, 10 }, 1.0 } };

    bool registerKWin()
    {
        return m_kwinBus.registerService(QStringLiteral("org.kde.KWin"))
                && m_kwinBus.registerObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), &m_kwin,
                                            QDBusConnection::ExportAllSlots);
    }

private slots:
    void initTestCase()
    {
        // The members have already tried to connect by now; skipping in initTestCase skips every
        // case of the class.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        QVERIFY(registerKWin());
    }

    void aPictureOfTheRowsItsAnswerGives()
    {
        // Three pixels take 12 bytes, so each row ends in 4 bytes of padding and the whole is 32
        // bytes.
        const QByteArray bytes = orangeRows(3, 2, 16);
        const auto picture =
                pictureFromKWin(answerFor(3, 2, 16, QImage::Format_RGB32), bytes, kLimit);
        QVERIFY2(picture.failure.isEmpty(), qPrintable(picture.failure));
        QCOMPARE(picture.image.size(), QSize(3, 2));
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(picture.image.pixel(x, y), qRgb(255, 128, 0));
    }

    void otherFormatsAreTurnedIntoTheProgramsOwn()
    {
        // RGBA8888: bytes in the order red, green, blue, alpha.
        const QByteArray bytes("\xFF\x80\x00\xFF\x00\x01\x00\xFF", 8);
        const auto picture =
                pictureFromKWin(answerFor(2, 1, 8, QImage::Format_RGBA8888), bytes, kLimit);
        QVERIFY2(picture.failure.isEmpty(), qPrintable(picture.failure));
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
        QCOMPARE(picture.image.pixel(0, 0), qRgb(255, 128, 0));
        QCOMPARE(picture.image.pixel(1, 0), qRgb(0, 1, 0));
    }

    void answersThatDoNotMatchTheirBytesAreRefused_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray rows = orangeRows(3, 2, 16);
        const QVariantMap good = answerFor(3, 2, 16, QImage::Format_RGB32);
        // Each variant changes one entry in a copy of an answer that is accepted with these rows,
        // so the refusal can be traced to that entry.
        const auto with = [&good](const char *key, const QVariant &value) {
            QVariantMap answer = good;
            answer.insert(QString::fromLatin1(key), value);
            return answer;
        };
        const auto without = [&good](const char *key) {
            QVariantMap answer = good;
            answer.remove(QString::fromLatin1(key));
            return answer;
        };
        QTest::newRow("a byte short") << good << rows.left(rows.size() - 1);
        QTest::newRow("a byte over") << good << rows + '\0';
        QTest::newRow("nothing came") << good << QByteArray();
        QTest::newRow("another type") << with("type", QStringLiteral("png")) << rows;
        QTest::newRow("no type") << without("type") << rows;
        QTest::newRow("no width") << without("width") << rows;
        QTest::newRow("no stride") << without("stride") << rows;
        // QVariant would convert "3" to a number, so this holds only if the stored type is
        // checked, not merely the converted value.
        QTest::newRow("width as text") << with("width", QStringLiteral("3")) << rows;
        QTest::newRow("height as a signed number") << with("height", 2) << rows;
        QTest::newRow("zero width") << answerFor(0, 2, 16, 4) << rows;
        // 16 x 0 agrees with the empty bytes, so comparing sizes alone would let this through.
        QTest::newRow("zero height") << answerFor(3, 0, 16, 4) << QByteArray();
        // The byte count fits, 16 x 2 = 32, but five pixels need 20 bytes a row and would run past
        // each row's end.
        QTest::newRow("stride shorter than a row") << answerFor(5, 2, 16, 4) << rows;
        // 131072 x 32767 is 4294836224, which as a signed 32-bit number would wrap to -131072.
        QTest::newRow("stride times height overflows 32 bits")
                << answerFor(3, 0x7FFF, 0x20000, 4) << rows;
        QTest::newRow("beyond any screen") << answerFor(0x8000, 1, 0x20000, 4) << rows;
        // Answer and bytes agree at 2 MiB, leaving the limit as the reason to refuse.
        QTest::newRow("larger than the limit")
                << answerFor(512, 1024, 2048, 4) << QByteArray(2048 * 1024, '\0');
        QTest::newRow("invalid format") << with("format", uint(QImage::Format_Invalid)) << rows;
        QTest::newRow("a format past Qt's") << with("format", uint(QImage::NImageFormats)) << rows;
        QTest::newRow("a colour table") << with("format", uint(QImage::Format_Indexed8)) << rows;
        QTest::newRow("one bit a pixel") << with("format", uint(QImage::Format_Mono)) << rows;
        QTest::newRow("grey") << with("format", uint(QImage::Format_Grayscale8)) << rows;
        QTest::newRow("alpha only") << with("format", uint(QImage::Format_Alpha8)) << rows;
    }

    void answersThatDoNotMatchTheirBytesAreRefused()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(QByteArray, bytes);
        const auto picture = pictureFromKWin(answer, bytes, kLimit);
        QVERIFY(picture.image.isNull());
        QVERIFY(!picture.failure.isEmpty());
    }

    void eachOutputIsAskedForAtItsDevicePixelsWithoutThePointer()
    {
        m_kwin.answer = FakeKWin::Answer::Picture;
        const auto copy = copyKWinOutputs(m_outputs, 10s);
        QVERIFY2(copy.ok(), qPrintable(copy.failure));
        QCOMPARE(copy.outputs.size(), std::size_t { 2 });
        QCOMPARE(copy.outputs[0].image.size(), QSize(40, 20));
        QCOMPARE(copy.outputs[1].image.size(), QSize(30, 10));
        // The layout travels with its picture: 40 is where the second output begins.
        QCOMPARE(copy.outputs[1].layout.logical.x, 40.0);
        // The last pixel of the last row is right only if the stride was followed all the way
        // down.
        QCOMPARE(copy.outputs[1].image.pixel(29, 9), qRgb(255, 128, 0));
        QCOMPARE(m_kwin.lastOptions.value(QStringLiteral("include-cursor")), QVariant(false));
        QCOMPARE(m_kwin.lastOptions.value(QStringLiteral("native-resolution")), QVariant(true));
        QCOMPARE(m_kwin.lastOptions.value(QStringLiteral("hide-caller-windows")), QVariant(false));
    }

    void failuresEndWithinTheTimeout_data()
    {
        QTest::addColumn<FakeKWin::Answer>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << FakeKWin::Answer::Refused << QStringLiteral("desktop entry");
        QTest::newRow("never answers") << FakeKWin::Answer::Never << QStringLiteral("in time");
        QTest::newRow("pipe kept open")
                << FakeKWin::Answer::PipeKeptOpen << QStringLiteral("in time");
        // Here the pipe does end, so the failure must speak of the size and not of the time.
        QTest::newRow("fewer bytes")
                << FakeKWin::Answer::FewerBytes << QStringLiteral("not the size");
    }

    void failuresEndWithinTheTimeout()
    {
        QFETCH(FakeKWin::Answer, answer);
        QFETCH(QString, said);
        m_kwin.answer = answer;
        QElapsedTimer clock;
        clock.start();
        const auto copy = copyKWinOutputs(m_outputs, 500ms);
        QVERIFY(!copy.ok());
        // A failed copy hands over no outputs at all, not even some of them.
        QVERIFY(copy.outputs.empty());
        QVERIFY2(copy.failure.contains(said), qPrintable(copy.failure));
        // Generous on a loaded machine, far short of a hang.
        QVERIFY(clock.elapsed() < 5000);
    }

    void aPictureOfAnotherSizeThanItsOutputIsRefused_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("one pixel for 40 x 20") << 1.0 << QSize(1, 1) << false;
        QTest::newRow("a row short") << 1.0 << QSize(40, 19) << false;
        // The output is 40 x 20 in logical units, so at scale 2 only 80 x 40 will do.
        QTest::newRow("at scale 2, the logical size") << 2.0 << QSize(40, 20) << false;
        QTest::newRow("at scale 2, its device size") << 2.0 << QSize(80, 40) << true;
        QTest::newRow("at scale 1.5, its device size") << 1.5 << QSize(60, 30) << true;
        // 40 x 1.33 = 53.2 and 20 x 1.33 = 26.6, giving 54 x 27; rounding to the nearest would
        // give a width of 53.
        QTest::newRow("at scale 1.33, rounded up") << 1.33 << QSize(54, 27) << true;
    }

    void aPictureOfAnotherSizeThanItsOutputIsRefused()
    {
        QFETCH(double, scale);
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        m_kwin.answer = FakeKWin::Answer::Picture;
        m_kwin.pictureSize = size;
        const auto copy = copyKWinOutputs({ { { 0, 0, 40, 20 }, scale } }, 10s);
        // Reset before the checks, or a failing one would leave this size to the cases that
        // follow.
        m_kwin.pictureSize = QSize();
        QCOMPARE(copy.ok(), taken);
        if (taken) {
            QCOMPARE(copy.outputs.front().image.size(), size);
        } else {
            QVERIFY(copy.outputs.empty());
            QVERIFY2(copy.failure.contains(QStringLiteral("not the size of its output")),
                     qPrintable(copy.failure));
        }
    }

    void noKWinOnTheBus()
    {
        // Only the name is given up; the object stays registered, so taking the name again is
        // enough to restore the fake.
        QVERIFY(m_kwinBus.unregisterService(QStringLiteral("org.kde.KWin")));
        const auto copy = copyKWinOutputs(m_outputs, 10s);
        QVERIFY(m_kwinBus.registerService(QStringLiteral("org.kde.KWin")));
        QVERIFY(!copy.ok());
        QVERIFY2(copy.failure.contains(QStringLiteral("no KWin")), qPrintable(copy.failure));
    }
};

QTEST_GUILESS_MAIN(KWinScreenshotTest)

#include "tst_kwinscreenshot.moc"
