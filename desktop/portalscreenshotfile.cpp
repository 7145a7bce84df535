#include "desktop/portalscreenshotfile.h"

#include "desktop/programending.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPromise>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tintwell::desktop {

namespace {

std::int64_t nanoseconds(const struct timespec &time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// What the child tells of the file, first of all, in this layout: both sides are this program.
struct FileReport
{
    enum Step : std::int32_t { Examined, Opening, Examining };
    std::int32_t failedStep = Examined;
    std::int32_t error = 0; ///< errno of the failed step
    struct stat facts
    {
    };
    std::int32_t hasBirthTime = 0;
    std::int64_t birthTime = 0;
};

// Then, for a file worth reading, its bytes in chunks, each after its length; a length of 0
// ends them, a negative one is the errno of a read that failed. After that the child waits for
// one command byte: kRemove has it remove the file, and it answers with kRemoved or kKept.
constexpr std::int32_t kChunkBytes = 1 << 15;
constexpr char kRemove = 'r';
constexpr char kRemoved = '1';
constexpr char kKept = '0';
// The child's one descriptor besides its standard streams.
constexpr int kChildSocket = 3;

// ---- the child: from fork() to _exit(), async-signal-safe calls only ------------------------

bool sendAll(const void *data, std::size_t size)
{
    const char *from = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t sent = ::send(kChildSocket, from, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        from += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

/// The child's own descriptors: its standard streams on the null device, `socket` as
/// kChildSocket, every other one closed (below `openLimit` where the kernel cannot close a
/// range).
bool takeOnlyTheSocket(int socket, int openLimit)
{
    const int moved = ::fcntl(socket, F_DUPFD, kChildSocket + 1);
    const int null = ::open("/dev/null", O_RDWR);
    if (moved < 0 || null < 0)
        return false;
    for (int stream = 0; stream <= 2; ++stream) {
        if (::dup2(null, stream) < 0)
            return false;
    }
    if (::dup2(moved, kChildSocket) < 0)
        return false;
    if (::close_range(kChildSocket + 1, ~0U, 0) != 0) {
        for (int fd = kChildSocket + 1; fd < openLimit; ++fd)
            ::close(fd);
    }
    return true;
}

[[noreturn]] void runChild(int socket, int openLimit, const char *path, std::int64_t largest)
{
    // The program's handlers write to descriptors the child does not have.
    struct sigaction original = {};
    original.sa_handler = SIG_DFL;
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP, SIGPIPE })
        ::sigaction(signalNumber, &original, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!takeOnlyTheSocket(socket, openLimit))
        ::_exit(1);

    FileReport report;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        report.failedStep = FileReport::Opening;
        report.error = errno;
    } else if (::fstat(fd, &report.facts) != 0) {
        report.failedStep = FileReport::Examining;
        report.error = errno;
    } else {
#ifdef STATX_BTIME
        struct statx facts
        {
        };
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &facts) == 0
            && (facts.stx_mask & STATX_BTIME)) {
            report.hasBirthTime = 1;
            report.birthTime = static_cast<std::int64_t>(facts.stx_btime.tv_sec) * 1'000'000'000
                    + facts.stx_btime.tv_nsec;
        }
#endif
    }
    if (!sendAll(&report, sizeof report))
        ::_exit(1);
    const bool worthReading = report.failedStep == FileReport::Examined
            && S_ISREG(report.facts.st_mode) && report.facts.st_size > 0
            && report.facts.st_size <= largest;
    if (!worthReading)
        ::_exit(0);

    struct Chunk
    {
        std::int32_t length;
        char bytes[kChunkBytes];
    } chunk;
    std::int64_t left = report.facts.st_size;
    while (left > 0) {
        const ssize_t got = ::read(
                fd, chunk.bytes, static_cast<std::size_t>(left < kChunkBytes ? left : kChunkBytes));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            chunk.length = got < 0 ? -errno : 0;
            left = 0;
            if (!sendAll(&chunk.length, sizeof chunk.length))
                ::_exit(1);
            break;
        }
        chunk.length = static_cast<std::int32_t>(got);
        left -= got;
        if (!sendAll(&chunk, sizeof chunk.length + static_cast<std::size_t>(got)))
            ::_exit(1);
        if (left == 0) {
            chunk.length = 0;
            if (!sendAll(&chunk.length, sizeof chunk.length))
                ::_exit(1);
        }
    }

    char command = 0;
    while (::read(kChildSocket, &command, 1) < 0 && errno == EINTR) { }
    if (command != kRemove)
        ::_exit(0);
    // Removed by its name only while the name leads to the file that was read.
    struct stat now
    {
    };
    const bool removed = ::lstat(path, &now) == 0 && now.st_dev == report.facts.st_dev
            && now.st_ino == report.facts.st_ino && ::unlink(path) == 0;
    const char answer = removed ? kRemoved : kKept;
    sendAll(&answer, 1);
    ::_exit(0);
}

// ---- the program's side ----------------------------------------------------------------------

QString systemError(const char *what, int error)
{
    return QString::fromLatin1(what) + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(error));
}

/// The child as this side sees it: started, heard and ended. Ending it kills it and reaps it
/// when it is gone; one that cannot die yet (stuck in a file system's read) is reaped by a
/// thread of its own, which nothing waits for.
class ReadingChild
{
public:
    ReadingChild(const QByteArray &path, std::int64_t largest)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            m_failure = systemError("no socket to read it through", errno);
            return;
        }
        // Made before the fork: the child may allocate nothing.
        struct rlimit files
        {
        };
        const int openLimit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
                ? static_cast<int>(files.rlim_cur)
                : 65536;
        const char *name = path.constData();
        m_pid = ::fork();
        if (m_pid == 0)
            runChild(ends[1], openLimit, name, largest);
        ::close(ends[1]);
        if (m_pid < 0) {
            m_failure = systemError("no process to read it in", errno);
            ::close(ends[0]);
            return;
        }
        m_socket = ends[0];
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    }

    ~ReadingChild()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0)
            std::thread([pid = m_pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }

    ReadingChild(const ReadingChild &) = delete;
    ReadingChild &operator=(const ReadingChild &) = delete;

    const QString &failure() const { return m_failure; }
    int socket() const { return m_socket; }

    /// Takes what the child has sent so far; false once it has ended.
    bool receive()
    {
        char chunk[1 << 16];
        for (;;) {
            const ssize_t got = ::read(m_socket, chunk, sizeof chunk);
            if (got > 0) {
                m_received.append(chunk, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 && errno == EAGAIN;
        }
    }

    QByteArray &received() { return m_received; }

    void send(char command)
    {
        [[maybe_unused]] const auto sent = ::send(m_socket, &command, 1, MSG_NOSIGNAL);
    }

private:
    pid_t m_pid = -1;
    int m_socket = -1;
    QString m_failure;
    QByteArray m_received;
};

/// What has come from the child, read as far as it goes.
struct Heard
{
    bool reported = false;
    FileReport report;
    bool bytesEnded = false;
    int readError = 0;
    QByteArray bytes;
    qsizetype parsed = 0; ///< how much of the received bytes is read here
    bool answered = false;
    bool removed = false;
};

bool worthReading(const FileReport &report, std::int64_t largest)
{
    return report.failedStep == FileReport::Examined && S_ISREG(report.facts.st_mode)
            && report.facts.st_size > 0 && report.facts.st_size <= largest;
}

/// Reads on in `received`; false when the child sent what no child of this program sends.
bool hear(Heard &heard, const QByteArray &received, std::int64_t largest)
{
    if (!heard.reported) {
        if (received.size() < static_cast<qsizetype>(sizeof heard.report))
            return true;
        std::memcpy(&heard.report, received.constData(), sizeof heard.report);
        heard.reported = true;
        heard.parsed = sizeof heard.report;
        heard.bytesEnded = !worthReading(heard.report, largest);
    }
    while (!heard.bytesEnded) {
        std::int32_t length = 0;
        if (received.size() - heard.parsed < static_cast<qsizetype>(sizeof length))
            return true;
        std::memcpy(&length, received.constData() + heard.parsed, sizeof length);
        if (length <= 0) {
            heard.parsed += sizeof length;
            heard.bytesEnded = true;
            heard.readError = -length;
            break;
        }
        if (length > kChunkBytes || heard.bytes.size() + length > heard.report.facts.st_size)
            return false;
        if (received.size() - heard.parsed < static_cast<qsizetype>(sizeof length) + length)
            return true;
        heard.bytes.append(received.constData() + heard.parsed + sizeof length, length);
        heard.parsed += static_cast<qsizetype>(sizeof length) + length;
    }
    if (heard.bytesEnded && !heard.answered && received.size() > heard.parsed) {
        heard.answered = true;
        heard.removed = received.at(heard.parsed) == kRemoved;
    }
    return true;
}

/// Runs the event loop until `done` holds, the child ends, `deadline` passes or the program is
/// to end; whether `done` holds.
bool waitForChild(ReadingChild &child, Heard &heard, std::int64_t largest,
                  const std::function<bool()> &done, const QTimer &deadline)
{
    bool ended = false, garbled = false;
    const auto listen = [&] {
        ended = !child.receive();
        garbled = !hear(heard, child.received(), largest);
    };
    listen();
    if (done() || ended || garbled || !deadline.isActive() || ProgramEnding::instance().isEnding())
        return done();
    QEventLoop loop;
    QSocketNotifier notifier(child.socket(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        listen();
        if (done() || ended || garbled)
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&ProgramEnding::instance(), &ProgramEnding::ending, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

/// Decodes the picture in a thread of its own, so that the windows are drawn and the signals
/// that end the program are handled meanwhile.
QImage decode(const QByteArray &bytes, int limitMiB, QString &failure)
{
    QPromise<std::pair<QImage, QString>> promise;
    QFuture<std::pair<QImage, QString>> future = promise.future();
    promise.start();
    std::thread([promise = std::move(promise), bytes, limitMiB]() mutable {
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(limitMiB);
        QImage image = reader.read();
        image.convertTo(QImage::Format_RGB32);
        promise.addResult(std::make_pair(image, image.isNull() ? reader.errorString() : QString()));
        promise.finish();
    }).detach();
    QEventLoop loop;
    QFutureWatcher<std::pair<QImage, QString>> watcher;
    QObject::connect(&watcher, &QFutureWatcher<std::pair<QImage, QString>>::finished, &loop,
                     &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A loop ended early (the application quits) still waits for the decoding, which a picture
    // in memory bounds.
    future.waitForFinished();
    const auto [image, why] = future.result();
    failure = why;
    return image;
}

} // namespace

ShotFile takeShotFile(const QString &path, int limitMiB, const ShotFileExpectation &expected,
                      std::chrono::milliseconds timeout)
{
    ShotFile shot;
    const QByteArray name = QFile::encodeName(path);
    if (!plainShotPath(std::string_view(name.constData(), name.size()))) {
        shot.failure = QStringLiteral("its name holds a control character");
        return shot;
    }
    const std::int64_t largest = std::int64_t(limitMiB) * 1024 * 1024;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeout);
    ReadingChild child(name, largest);
    if (!child.failure().isEmpty()) {
        shot.failure = child.failure();
        return shot;
    }
    Heard heard;
    const bool read = waitForChild(
            child, heard, largest, [&heard] { return heard.reported && heard.bytesEnded; },
            deadline);
    if (ProgramEnding::instance().isEnding()) {
        shot.failure = QStringLiteral("the program is ending");
        return shot;
    }
    if (!read) {
        shot.failure = !deadline.isActive()
                ? QStringLiteral("it took longer than %1 seconds")
                          .arg(std::chrono::duration<double>(timeout).count())
                : QStringLiteral("the process that read it ended early");
        return shot;
    }
    const FileReport &report = heard.report;
    const struct stat &facts = report.facts;
    if (report.failedStep == FileReport::Opening) {
        shot.failure = systemError("cannot open it", report.error);
        return shot;
    }
    if (report.failedStep == FileReport::Examining) {
        shot.failure = systemError("cannot examine it", report.error);
        return shot;
    }
    if (!S_ISREG(facts.st_mode)) {
        shot.failure = QStringLiteral("it is not a regular file");
        return shot;
    }
    if (facts.st_size <= 0 || facts.st_size > largest) {
        shot.failure = QStringLiteral("its size of %1 bytes is no picture's").arg(facts.st_size);
        return shot;
    }
    if (heard.readError != 0) {
        shot.failure = systemError("cannot read it", heard.readError);
        return shot;
    }
    shot.image = decode(heard.bytes, limitMiB, shot.failure);
    if (shot.image.isNull())
        return shot;

    ShotFileFacts file;
    file.path = name.toStdString();
    file.decoded = true;
    file.regularFile = true;
    file.links = static_cast<std::uint64_t>(facts.st_nlink);
    file.owner = facts.st_uid;
    file.modified = nanoseconds(facts.st_mtim);
    file.changed = nanoseconds(facts.st_ctim);
    if (report.hasBirthTime)
        file.born = report.birthTime;
    if (mayRemoveShotFile(file, expected)) {
        // The removal may hang on the same file system as a read: it is the child's, and it is
        // waited for no longer than the read.
        child.send(kRemove);
        waitForChild(
                child, heard, largest, [&heard] { return heard.answered; }, deadline);
        shot.removed = heard.removed;
    }
    return shot;
}

ShotFileExpectation shotFileExpectation(std::int64_t requestSent)
{
    ShotFileExpectation expected;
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
