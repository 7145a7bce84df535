#include "desktop/waylandscreencopy.h"

#include "desktop/parallelrows.h"

namespace tintwell::desktop {

void makeOpaque(QImage &image)
{
    uchar *bits = image.bits(); // detaches a shared image once, not once for each row
    const qsizetype stride = image.bytesPerLine();
    const int width = image.width();
    forRowsInParallel(image.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + stride * y);
            for (int x = 0; x < width; ++x)
                row[x] |= 0xFF000000;
        }
    });
}

} // namespace tintwell::desktop

#ifdef TINTWELL_HAVE_WAYLAND_CLIENT

#    include "desktop/waylandconnection.h"

#    include <QTransform>

#    include <sys/mman.h>
#    include <unistd.h>

#    include <algorithm>
#    include <cstdint>
#    include <memory>
#    include <thread>

namespace tintwell::desktop {

namespace {

// The two interfaces of wlr-screencopy (unstable v1) this program speaks, up to version 3, as its
// protocol description defines them, written out for the same reason as xdg-output's (see
// waylandconnection.cpp): generated code would link libwayland.
struct ScreencopyProtocol
{
    const wl_interface *captureOutputTypes[3] = { &frame, nullptr, nullptr };
    const wl_interface *captureRegionTypes[7] = { &frame,  nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr };
    wl_message managerRequests[3] = { { "capture_output", "nio", captureOutputTypes },
                                      { "capture_output_region", "nioiiii", captureRegionTypes },
                                      { "destroy", "", nullptr } };
    const wl_interface *copyTypes[1] = { nullptr };
    const wl_interface *noTypes[4] = { nullptr, nullptr, nullptr, nullptr };
    wl_message frameRequests[3] = { { "copy", "o", copyTypes },
                                    { "destroy", "", nullptr },
                                    { "copy_with_damage", "2o", copyTypes } };
    wl_message frameEvents[7] = {
        { "buffer", "uuuu", noTypes },  { "flags", "u", noTypes },
        { "ready", "uuu", noTypes },    { "failed", "", nullptr },
        { "damage", "2uuuu", noTypes }, { "linux_dmabuf", "3uuu", noTypes },
        { "buffer_done", "3", nullptr }
    };
    wl_interface manager { "zwlr_screencopy_manager_v1", 3, 3, managerRequests, 0, nullptr };
    wl_interface frame { "zwlr_screencopy_frame_v1", 3, 3, frameRequests, 7, frameEvents };

    ScreencopyProtocol(const wl_interface *wlOutput, const wl_interface *wlBuffer)
    {
        captureOutputTypes[2] = wlOutput;
        captureRegionTypes[2] = wlOutput;
        copyTypes[0] = wlBuffer;
    }
};

constexpr std::uint32_t kCaptureOutput = 0;
constexpr std::uint32_t kManagerDestroy = 2;
constexpr std::uint32_t kFrameCopy = 0;
constexpr std::uint32_t kFrameDestroy = 1;
constexpr std::uint32_t kFlagYInvert = 1;
/// From version 3 on, the frame lists its buffer types and says when it is done.
constexpr std::uint32_t kVersionWithBufferDone = 3;

// wl_shm formats this reads: the two of the core protocol and the DRM codes of the byte-swapped
// pair.
constexpr std::uint32_t kArgb8888 = 0;
constexpr std::uint32_t kXrgb8888 = 1;
constexpr std::uint32_t kAbgr8888 = 0x34324241;
constexpr std::uint32_t kXbgr8888 = 0x34324258;

ScreencopyProtocol &screencopyProtocol(const WaylandClient &client)
{
    static ScreencopyProtocol protocol(client.outputInterface, client.bufferInterface);
    return protocol;
}

/// One output's copy, from the request to the compositor's ready or failed.
struct Frame
{
    const WaylandOutput *output = nullptr;
    wl_proxy *frame = nullptr;
    bool shmOffered = false;
    std::uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool buffersListed = false;
    std::uint32_t flags = 0;
    bool ready = false;
    bool failed = false;
    wl_proxy *buffer = nullptr;
    void *pixels = nullptr;
    std::size_t size = 0;

    bool ended() const { return ready || failed; }
};

struct FrameListener
{
    void (*buffer)(void *, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
    void (*flags)(void *, wl_proxy *, std::uint32_t);
    void (*ready)(void *, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t);
    void (*failed)(void *, wl_proxy *);
    void (*damage)(void *, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
    void (*linuxDmabuf)(void *, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t);
    void (*bufferDone)(void *, wl_proxy *);
};

void onBuffer(void *data, wl_proxy *, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride)
{
    auto &frame = *static_cast<Frame *>(data);
    frame.shmOffered = true;
    frame.format = format;
    frame.width = width;
    frame.height = height;
    frame.stride = stride;
}

void onFlags(void *data, wl_proxy *, std::uint32_t flags)
{
    static_cast<Frame *>(data)->flags = flags;
}

void onReady(void *data, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t)
{
    static_cast<Frame *>(data)->ready = true;
}

void onFailed(void *data, wl_proxy *)
{
    static_cast<Frame *>(data)->failed = true;
}

void ignoreDamage(void *, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
}
void ignoreDmabuf(void *, wl_proxy *, std::uint32_t, std::uint32_t, std::uint32_t) { }

void onBufferDone(void *data, wl_proxy *)
{
    static_cast<Frame *>(data)->buffersListed = true;
}

const FrameListener frameListener { onBuffer,     onFlags,      onReady,     onFailed,
                                    ignoreDamage, ignoreDmabuf, onBufferDone };

/// Whether the frame's buffer types are known: all of them listed (version 3), or the one
/// wl_shm buffer every older version offers.
bool buffersKnown(const WaylandClient &client, const Frame &frame)
{
    return frame.failed
            || (client.proxyGetVersion(frame.frame) >= kVersionWithBufferDone ? frame.buffersListed
                                                                              : frame.shmOffered);
}

/// A wl_buffer of the frame's size and format in fresh shared memory (memfd), mapped into
/// `frame.pixels`; false when none can be had.
bool attachBuffer(const WaylandClient &client, wl_proxy *shm, Frame &frame)
{
    frame.size = static_cast<std::size_t>(frame.stride) * frame.height;
    if (frame.size == 0 || frame.stride < frame.width * 4)
        return false;
    const int fd = memfd_create("tintwell-screen-copy", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    void *pixels = MAP_FAILED;
    // Mapped in whole at once: the picker reads every page of it, and a fault for each page as
    // it is read costs more than one call that maps them all.
    if (ftruncate(fd, static_cast<off_t>(frame.size)) == 0)
        pixels =
                mmap(nullptr, frame.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    frame.pixels = pixels;
    // libwayland sends a duplicate of the descriptor, so it is closed once the pool is asked for.
    wl_proxy *pool = client.proxyMarshalFlags(shm, WL_SHM_CREATE_POOL, client.shmPoolInterface,
                                              client.proxyGetVersion(shm), 0, nullptr, fd,
                                              static_cast<std::int32_t>(frame.size));
    close(fd);
    if (!pool)
        return false;
    frame.buffer = client.proxyMarshalFlags(pool, WL_SHM_POOL_CREATE_BUFFER, client.bufferInterface,
                                            client.proxyGetVersion(pool), 0, nullptr, 0,
                                            static_cast<std::int32_t>(frame.width),
                                            static_cast<std::int32_t>(frame.height),
                                            static_cast<std::int32_t>(frame.stride), frame.format);
    destroyProxy(client, pool, WL_SHM_POOL_DESTROY);
    return frame.buffer != nullptr;
}

/// The picture the output shows: the compositor's copy is in the output's own buffer
/// orientation, before its transform; `transform` turns (and mirrors) it back as the user sees
/// it, after a copy read bottom row first is turned upright.
QImage shownPicture(QImage copy, bool yInverted, std::int32_t transform)
{
    if (yInverted)
        copy = copy.mirrored(false, true);
    if (transform == WL_OUTPUT_TRANSFORM_NORMAL)
        return copy;
    // The compositor turns the content counter-clockwise by the transform's angle to fill the
    // output's buffer (a flipped transform mirrors it first, about the vertical axis); this
    // undoes that in the reverse order.
    const int quarterTurns = transform % 4;
    if (quarterTurns != 0)
        copy = copy.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (transform >= WL_OUTPUT_TRANSFORM_FLIPPED)
        copy = copy.mirrored(true, false);
    return copy;
}

/// The frame's pixels as an image of its own (the mapping ends with the image), or null for a
/// format this does not read.
QImage pictureOf(Frame &frame)
{
    QImage::Format format = QImage::Format_Invalid;
    if (frame.format == kArgb8888 || frame.format == kXrgb8888)
        format = QImage::Format_RGB32;
    else if (frame.format == kAbgr8888 || frame.format == kXbgr8888)
        format = QImage::Format_RGBX8888;
    if (format == QImage::Format_Invalid)
        return {};
    struct Mapping
    {
        void *pixels;
        std::size_t size;
    };
    auto *mapping = new Mapping { frame.pixels, frame.size };
    frame.pixels = nullptr; // the image unmaps it
    QImage image(
            static_cast<uchar *>(mapping->pixels), static_cast<int>(frame.width),
            static_cast<int>(frame.height), static_cast<qsizetype>(frame.stride), format,
            [](void *info) {
                // Giving back the pages of a 4K output takes milliseconds, which the picker
                // opening or closing need not wait for.
                std::thread([ending = std::unique_ptr<Mapping>(static_cast<Mapping *>(info))] {
                    munmap(ending->pixels, ending->size);
                }).detach();
            },
            mapping);
    if (format != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return shownPicture(std::move(image), frame.flags & kFlagYInvert, frame.output->transform);
}

void release(const WaylandClient &client, Frame &frame)
{
    if (frame.buffer)
        destroyProxy(client, frame.buffer, WL_BUFFER_DESTROY);
    if (frame.frame)
        destroyProxy(client, frame.frame, kFrameDestroy);
    if (frame.pixels)
        munmap(frame.pixels, frame.size);
}

} // namespace

ScreenCopy copyWaylandOutputs(std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    // One deadline for the connection and the copy alike.
    const Clock::time_point deadline = Clock::now() + timeout;
    const auto left = [deadline] {
        return std::max(
                std::chrono::milliseconds(0),
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    };
    WaylandConnection connection(timeout);
    if (!connection.ready())
        return { {}, QStringLiteral("no Wayland compositor tells where its outputs lie"), {} };
    const WaylandClient &client = connection.client();
    ScreencopyProtocol &protocol = screencopyProtocol(client);
    wl_proxy *manager = connection.bind(&protocol.manager, 3);
    wl_proxy *shm = connection.bind(client.shmInterface, 1);
    ScreenCopy copy;
    for (const WaylandOutput &output : connection.outputs()) {
        if (const auto layout = output.layout())
            copy.layout.push_back(*layout);
    }
    std::list<Frame> frames; // a list: the listeners hold pointers to its elements
    const auto allEnded = [&frames] {
        return std::all_of(frames.begin(), frames.end(), [](const Frame &f) { return f.ended(); });
    };
    if (!manager || !shm) {
        copy.failure = QStringLiteral("the compositor offers no screen copy");
    } else if (connection.outputs().empty()) {
        copy.failure = QStringLiteral("the compositor has no output");
    } else {
        for (const WaylandOutput &output : connection.outputs()) {
            Frame &frame = frames.emplace_back();
            frame.output = &output;
            // Without the pointer: the picker draws its own over the frozen screen.
            const std::int32_t overlayCursor = 0;
            frame.frame = client.proxyMarshalFlags(manager, kCaptureOutput, &protocol.frame,
                                                   client.proxyGetVersion(manager), 0, nullptr,
                                                   overlayCursor, output.output);
            if (frame.frame)
                addListener(client, frame.frame, frameListener, &frame);
            else
                frame.failed = true;
        }
        const bool listed = connection.dispatchUntil(
                [&] {
                    return std::all_of(frames.begin(), frames.end(),
                                       [&](const Frame &f) { return buffersKnown(client, f); });
                },
                left());
        // Each frame gets a buffer of the size and format it asked for; one output refused is
        // the whole copy refused, and nothing more is asked for.
        for (Frame &frame : frames) {
            if (listed && !frame.failed && (!frame.shmOffered || !attachBuffer(client, shm, frame)))
                frame.failed = true;
        }
        const bool refused =
                std::any_of(frames.begin(), frames.end(), [](const Frame &f) { return f.failed; });
        if (listed && !refused) {
            for (Frame &frame : frames)
                client.proxyMarshalFlags(frame.frame, kFrameCopy, nullptr,
                                         client.proxyGetVersion(frame.frame), 0, frame.buffer);
        }
        if (listed && refused) {
            copy.failure = QStringLiteral("the compositor did not copy an output");
        } else if (!listed || !connection.dispatchUntil(allEnded, left())) {
            copy.failure = QStringLiteral("the compositor did not copy the screen in time");
        } else {
            for (Frame &frame : frames) {
                const auto layout = frame.output->layout();
                QImage picture = frame.ready && layout ? pictureOf(frame) : QImage();
                if (picture.isNull()) {
                    copy.failure = QStringLiteral("the compositor did not copy an output");
                    break;
                }
                copy.outputs.push_back({ *layout, std::move(picture) });
            }
        }
    }
    for (Frame &frame : frames)
        release(client, frame);
    if (manager)
        destroyProxy(client, manager, kManagerDestroy);
    if (shm)
        client.proxyDestroy(shm); // wl_shm has no destructor before version 2
    if (!copy.ok())
        copy.outputs.clear();
    return copy;
}

} // namespace tintwell::desktop

#else

namespace tintwell::desktop {

ScreenCopy copyWaylandOutputs(std::chrono::milliseconds)
{
    return { {}, QStringLiteral("this build speaks no Wayland"), {} };
}

} // namespace tintwell::desktop

#endif
