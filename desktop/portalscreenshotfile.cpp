#include "desktop/portalscreenshotfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>

#include <chrono>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tintwell::desktop {

namespace {

std::int64_t nanoseconds(const struct timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

/// Closes the descriptor however the read ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno));
}

/// The file's birth time where the file system keeps one.
std::optional<std::int64_t> birthTime(int fd)
{
#ifdef STATX_BTIME
    struct statx facts
    {
    };
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &facts) == 0 && (facts.stx_mask & STATX_BTIME))
        return static_cast<std::int64_t>(facts.stx_btime.tv_sec) * 1'000'000'000
                + facts.stx_btime.tv_nsec;
#else
    Q_UNUSED(fd);
#endif
    return std::nullopt;
}

bool readAll(int fd, QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
                ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return true;
}

/// Removes the file by its name only while the name leads to the file that was read.
bool removeIfStill(const QByteArray &path, const struct stat &read)
{
    struct stat now
    {
    };
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != read.st_dev
        || now.st_ino != read.st_ino)
        return false;
    return ::unlink(path.constData()) == 0;
}

} // namespace

ShotFile takeShotFile(const QString &path, int limitMiB, const core::ShotFileExpectation &expected)
{
    ShotFile shot;
    const QByteArray name = QFile::encodeName(path);
    if (!core::plainShotPath(std::string_view(name.constData(), name.size()))) {
        shot.failure = QStringLiteral("its name holds a control character");
        return shot;
    }
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        shot.failure = systemError("cannot open it");
        return shot;
    }
    struct stat facts
    {
    };
    if (::fstat(fd.get(), &facts) != 0) {
        shot.failure = systemError("cannot examine it");
        return shot;
    }
    const qint64 largest = qint64(limitMiB) * 1024 * 1024;
    if (!S_ISREG(facts.st_mode)) {
        shot.failure = QStringLiteral("it is not a regular file");
        return shot;
    }
    if (facts.st_size <= 0 || facts.st_size > largest) {
        shot.failure = QStringLiteral("its size of %1 bytes is no picture's").arg(facts.st_size);
        return shot;
    }

    QByteArray bytes(static_cast<qsizetype>(facts.st_size), Qt::Uninitialized);
    if (!readAll(fd.get(), bytes)) {
        shot.failure = systemError("cannot read it");
        return shot;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(limitMiB);
    shot.image = reader.read();
    shot.image.convertTo(QImage::Format_RGB32);
    if (shot.image.isNull()) {
        shot.failure = reader.errorString();
        return shot;
    }

    core::ShotFileFacts file;
    file.path = name.toStdString();
    file.decoded = true;
    file.regularFile = true;
    file.links = static_cast<std::uint64_t>(facts.st_nlink);
    file.owner = facts.st_uid;
    file.modified = nanoseconds(facts.st_mtim);
    file.changed = nanoseconds(facts.st_ctim);
    file.born = birthTime(fd.get());
    shot.removed = core::mayRemoveShotFile(file, expected) && removeIfStill(name, facts);
    return shot;
}

core::ShotFileExpectation shotFileExpectation(std::int64_t requestSent)
{
    core::ShotFileExpectation expected;
    expected.user = ::getuid();
    expected.requestSent = requestSent;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        expected.picturesFolder = QFile::encodeName(QDir::cleanPath(pictures)).toStdString();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        expected.documentsFolder =
                QFile::encodeName(QDir::cleanPath(runtime + QStringLiteral("/doc"))).toStdString();
    return expected;
}

std::int64_t wallClockNow()
{
#ifdef CLOCK_REALTIME_COARSE
    // Linux stamps files from its coarse clock, which lags the fine one by up to a tick (1 to
    // 10 ms): read from the fine one, a file written within that tick after would look older
    // than the request. Read from the same clock, only a file written in the same tick before
    // the request can look as new as it: a few milliseconds, far less than anything a person does.
    struct timespec now
    {
    };
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0)
        return nanoseconds(now);
#endif
    // Where the file clock is not known, a fresh shot may look older and is then kept.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
}

} // namespace tintwell::desktop
