/*
 * Times a program's first painted frame through a private X connection. The constructor subscribes
 * to window creation on the root window, and waitForFirstFrame then reads events on the caller's
 * thread, attaching a damage object to each new window and comparing process ids when damage is
 * reported. Nothing is read between calls, so events queue up on the connection until the next
 * wait, or until reset discards them. The window id in the returned Frame can be handed to
 * saveImage, which uses the same connection.
 */
#include "bench/startup/firstframewatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <stdexcept>

namespace tintwell::bench {

namespace {

// A program's windows come and go between the watch's requests; a request on a window that is
// already gone is no fault here.
int ignoreErrors(Display *, XErrorEvent *)
{
    // Xlib ignores this value. Its default handler would end the process instead of returning.
    return 0;
}

} // namespace

// Keeps Xlib's types out of the header; created by the constructor and deleted by the destructor.
struct FirstFrameWatch::Connection
{
    Display *display = nullptr;
    // The server assigns extension event numbers at run time, so damage events are recognised
    // relative to this base.
    int damageEventBase = 0;
    Atom pidAtom = 0;
};

FirstFrameWatch::FirstFrameWatch(const std::string &display) : m_connection(new Connection)
{
    m_connection->display = XOpenDisplay(display.c_str());
    if (!m_connection->display) {
        // The destructor does not run when a constructor throws, so each failure path frees what
        // exists so far.
        delete m_connection;
        throw std::runtime_error("cannot connect to " + display);
    }
    int errorBase = 0;
    if (!XDamageQueryExtension(m_connection->display, &m_connection->damageEventBase, &errorBase)) {
        XCloseDisplay(m_connection->display);
        delete m_connection;
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // The handler is process-wide, not tied to this display.
    XSetErrorHandler(ignoreErrors);
    m_connection->pidAtom = XInternAtom(m_connection->display, "_NET_WM_PID", False);
    XSelectInput(m_connection->display, XDefaultRootWindow(m_connection->display),
                 SubstructureNotifyMask);
    // Waits until the server has handled the subscription, so a program started after construction
    // cannot create its window unnoticed.
    XSync(m_connection->display, False);
}

FirstFrameWatch::~FirstFrameWatch()
{
    XCloseDisplay(m_connection->display);
    delete m_connection;
}

void FirstFrameWatch::reset()
{
    // The whole queue goes, creation events included: a window whose event is dropped here never
    // gets a damage object.
    XSync(m_connection->display, True); // drops the reports about earlier windows
}

std::optional<FirstFrameWatch::Frame> FirstFrameWatch::waitForFirstFrame(pid_t pid,
                                                                         Clock::time_point deadline)
{
    Display *display = m_connection->display;
    const auto windowPid = [&](Drawable window) -> long {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        long result = -1;
        // Format 32 data arrives as an array of long, even where long has 64 bits. A missing
        // property gives a count of 0, leaving -1, which matches no process id.
        if (XGetWindowProperty(display, window, m_connection->pidAtom, 0, 1, False, XA_CARDINAL,
                               &type, &format, &count, &after, &data)
                    == Success
            && count == 1 && format == 32)
            result = *reinterpret_cast<long *>(data);
        if (data)
            XFree(data);
        return result;
    };

    for (;;) {
        // Must run dry before poll: events Xlib has already read into its queue no longer make the
        // socket readable.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Taken before windowPid's round trip to the server, which would otherwise be added to
            // the measured time.
            const auto now = Clock::now();
            if (event.type == CreateNotify) {
                // Damage objects go away with their windows, so none is destroyed by hand.
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                // Without this the request could sit in Xlib's buffer while further queued events
                // are handled, with the window unwatched.
                XFlush(display);
            } else if (event.type == m_connection->damageEventBase + XDamageNotify) {
                const auto *damage = reinterpret_cast<XDamageNotifyEvent *>(&event);
                if (windowPid(damage->drawable) == pid)
                    return Frame { now, damage->drawable };
            }
        }
        const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Also keeps a negative timeout from poll, which would wait without limit. Under one
        // millisecond left counts as 0.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd entry { XConnectionNumber(display), POLLIN, 0 };
        // The result is not needed: after data, a timeout or a signal, the loop checks both queue
        // and deadline again.
        poll(&entry, 1, static_cast<int>(left.count()));
    }
}

bool FirstFrameWatch::saveImage(unsigned long window, const std::string &path)
{
    Display *display = m_connection->display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                // The shifts take the pixel as 0xRRGGBB: 0x336699 is written as 0x33, 0x66, 0x99.
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned char rgb[3] = { static_cast<unsigned char>(pixel >> 16),
                                               static_cast<unsigned char>(pixel >> 8),
                                               static_cast<unsigned char>(pixel) };
                std::fwrite(rgb, 1, 3, file);
            }
        }
        std::fclose(file);
    }
    // Reached whether or not the file could be opened, so the image is freed either way.
    XDestroyImage(image);
    return file != nullptr;
}

} // namespace tintwell::bench
