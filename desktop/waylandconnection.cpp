/*
 * Opens a client connection to the Wayland compositor and learns from it where each output lies
 * and how large its current mode is. waylandClient() fills a table of function and interface
 * pointers from the library, and the protocol calls below go through that table. The constructor
 * connects a socket, hands it to the library, and makes two round trips during which the listeners
 * write into the WaylandOutput elements. Blocking waits end in waitFor(), which watches the
 * program-ending descriptor next to the socket. Deadlines are fixed points in time, so the steps
 * of one operation share a single allowance.
 */
#include "desktop/waylandconnection.h"

#include "desktop/currentdesktop.h"
#include "desktop/programending.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tintwell::desktop {

namespace {

// dlsym gives null for a name the library lacks, and that null stays in the member, where loaded()
// finds it later. The type is deduced from the member, so one helper serves functions and
// wl_interface objects alike.
template<typename Symbol>
void resolve(void *library, const char *name, Symbol &symbol)
{
    symbol = reinterpret_cast<Symbol>(dlsym(library, name));
}

// The two interfaces of xdg-output (unstable v1) this program speaks, at version 2, as its
// protocol description defines them. They are written out here rather than generated, since
// generated code would refer to the library's wl_output_interface and so link the library.
struct XdgOutputProtocol
{
    // One entry for each argument of "no": the interface of the new object, then that of the
    // wl_output passed in, which the constructor fills in from the opened library. The tables
    // point at members of this same object, so a copy would still point into the original.
    const wl_interface *getXdgOutputTypes[2] = { &output, nullptr };
    wl_message managerRequests[2] = { { "destroy", "", nullptr },
                                      { "get_xdg_output", "no", getXdgOutputTypes } };
    // Integers and strings have no interface, so their entries are null. Two are enough, since no
    // message using this array has more than two arguments.
    const wl_interface *noTypes[2] = { nullptr, nullptr };
    wl_message outputRequests[1] = { { "destroy", "", nullptr } };
    wl_message outputEvents[5] = { { "logical_position", "ii", noTypes },
                                   { "logical_size", "ii", noTypes },
                                   { "done", "", nullptr },
                                   { "name", "2s", noTypes },
                                   { "description", "2s", noTypes } };
    // After the name come the version, the number of requests and their table, then the number of
    // events and theirs. The counts must match the arrays above.
    wl_interface manager { "zxdg_output_manager_v1", 2, 2, managerRequests, 0, nullptr };
    wl_interface output { "zxdg_output_v1", 2, 1, outputRequests, 5, outputEvents };

    explicit XdgOutputProtocol(const wl_interface *wlOutput) { getXdgOutputTypes[1] = wlOutput; }
};

// An opcode is the position of the request in its table above, so reordering a table means
// changing these too.
constexpr std::uint32_t kManagerDestroy = 0;
constexpr std::uint32_t kManagerGetXdgOutput = 1;
constexpr std::uint32_t kXdgOutputDestroy = 0;

// Built at the first call from that call's `client`, which must already have its outputInterface.
// It is static because proxies keep pointing at these interface tables.
XdgOutputProtocol &xdgOutputProtocol(const WaylandClient &client)
{
    static XdgOutputProtocol protocol(client.outputInterface);
    return protocol;
}

/// The events of an xdg-output, in the protocol's order.
struct XdgOutputListener
{
    void (*logicalPosition)(void *, wl_proxy *, std::int32_t, std::int32_t);
    void (*logicalSize)(void *, wl_proxy *, std::int32_t, std::int32_t);
    void (*done)(void *, wl_proxy *);
    void (*name)(void *, wl_proxy *, const char *);
    void (*description)(void *, wl_proxy *, const char *);
};

// Only the transform is kept. The position sent here is passed over, since the place comes from
// the xdg-output's logical position.
void onGeometry(void *data, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char *, const char *, std::int32_t transform)
{
    static_cast<WaylandOutput *>(data)->transform = transform;
}

// An output may announce several modes; only the one flagged current counts, and a later current
// mode replaces it.
void onMode(void *data, wl_output *, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        static_cast<WaylandOutput *>(data)->modeWidth = width;
        static_cast<WaylandOutput *>(data)->modeHeight = height;
    }
}

// Handlers that do nothing still have to exist: libwayland calls the slot of the event's opcode
// and aborts the program on a null one.
void ignoreDone(void *, wl_output *) { }
void ignoreScale(void *, wl_output *, std::int32_t) { }
void ignoreText(void *, wl_output *, const char *) { }

// The last two slots are the name and description events, which wl_output sends only from version
// 4 on, while onGlobal binds version 2 at most.
const wl_output_listener outputListener { onGeometry,  onMode,     ignoreDone,
                                          ignoreScale, ignoreText, ignoreText };

void onLogicalPosition(void *data, wl_proxy *, std::int32_t x, std::int32_t y)
{
    static_cast<WaylandOutput *>(data)->x = x;
    static_cast<WaylandOutput *>(data)->y = y;
}

void onLogicalSize(void *data, wl_proxy *, std::int32_t width, std::int32_t height)
{
    static_cast<WaylandOutput *>(data)->width = width;
    static_cast<WaylandOutput *>(data)->height = height;
}

void ignoreXdgDone(void *, wl_proxy *) { }
void ignoreXdgText(void *, wl_proxy *, const char *) { }

const XdgOutputListener xdgOutputListener { onLogicalPosition, onLogicalSize, ignoreXdgDone,
                                            ignoreXdgText, ignoreXdgText };

void ignoreGlobalRemove(void *, wl_registry *, std::uint32_t) { }

// The bind request does not fix the type of the object it makes, so the interface's name and
// version travel as arguments ahead of the new id, whose place the final null holds. The earlier
// `version` is the one the new proxy is given.
wl_proxy *bindGlobal(const WaylandClient &client, wl_proxy *registry, std::uint32_t name,
                     const wl_interface *interface, std::uint32_t version)
{
    return client.proxyMarshalFlags(registry, WL_REGISTRY_BIND, interface, version, 0, name,
                                    interface->name, version, nullptr);
}

using Clock = std::chrono::steady_clock;

// Rounds up, so that 0.4 ms left gives 1 and poll() sleeps instead of spinning on 0. A deadline
// already past gives 0, and the upper bound, about 12 days, keeps the value within an int.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1 << 30));
}

/// Waits on `socket` for `events` until `deadline`, waking early when a signal that ends the
/// program arrives; whether the socket is ready. A signal that interrupts the wait is no reason
/// to give up.
bool waitFor(int socket, short events, Clock::time_point deadline)
{
    const int ending = ProgramEnding::instance().signalDescriptor();
    for (;;) {
        // Asked before each poll, so an ending that began before this call also stops the wait.
        if (ProgramEnding::instance().isEnding())
            return false;
        pollfd watched[2] = { { socket, events, 0 }, { ending, POLLIN, 0 } };
        const int left = millisecondsLeft(deadline);
        // The time left is worked out anew on each pass, so a wait resumed after EINTR keeps its
        // deadline. Without an ending descriptor only the first entry is watched.
        const int ready = ::poll(watched, ending >= 0 ? 2 : 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        // The ending wins even when the socket is ready at the same moment.
        if (ready <= 0 || (ending >= 0 && watched[1].revents != 0))
            return false;
        // Errors and hang-ups set revents too, so true means only that the socket has something to
        // tell; the caller's next call on it learns what.
        return watched[0].revents != 0;
    }
}

/// A socket connected to the compositor by the name libwayland-client would use, or -1. The
/// connection is made without blocking: a compositor that has stopped taking connections keeps
/// its queue full, where a blocking connect() would wait for as long as that lasts. A full
/// queue is tried again until `deadline`.
int connectToCompositor(Clock::time_point deadline)
{
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = QByteArrayLiteral("wayland-0");
    const std::string path = waylandSocketPath(
            display.toStdString(), qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString());
    if (path.empty())
        return -1;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            break;
        int error = errno;
        if (error == EINPROGRESS) {
            // Where connecting takes a while, the socket says when it is done, and how.
            socklen_t size = sizeof error;
            // POLLOUT says only that the attempt is over. SO_ERROR then replaces `error` with its
            // outcome, where 0 means connected.
            if (waitFor(fd, POLLOUT, deadline)
                && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                break;
            ::close(fd);
            return -1;
        }
        // A full queue of a Unix socket gives EAGAIN at once and wakes no one when a place
        // frees: it is asked again after a moment, until the deadline.
        constexpr std::chrono::milliseconds kRetry { 20 };
        // Only a full queue or an interrupted call is worth another try; other errors, such as no
        // socket at that path, end it at once.
        if ((error != EAGAIN && error != EINTR) || millisecondsLeft(deadline) == 0) {
            ::close(fd);
            return -1;
        }
        // poll() skips a negative descriptor, so this is a sleep of at most 20 ms, or less when
        // the deadline is nearer. It returns false both when the time is up and when the program
        // is ending, hence the separate question after it.
        waitFor(-1, 0, std::min(deadline, Clock::now() + kRetry)); // cut short by an ending signal
        if (ProgramEnding::instance().isEnding()) {
            ::close(fd);
            return -1;
        }
    }
    // As libwayland-client's own connection: blocking, since it asks for no wait itself.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

// One missing symbol counts as no library at all, because the members listed here are called and
// read elsewhere without a check of their own.
bool WaylandClient::loaded() const
{
    return displayConnectToFd && displayDisconnect && displayFlush && displayGetFd
            && displayPrepareRead && displayReadEvents && displayCancelRead
            && displayDispatchPending && proxyMarshalFlags && proxyAddListener && proxyDestroy
            && proxyGetVersion && registryInterface && outputInterface && shmInterface
            && shmPoolInterface && bufferInterface && callbackInterface;
}

const WaylandClient &waylandClient()
{
    // Initialised once, even when several threads make the first call together.
    static const WaylandClient client = [] {
        WaylandClient opened;
        // The handle is never closed, since the pointers taken from it stay in use. RTLD_LOCAL
        // keeps the library's symbols from satisfying references in libraries loaded later.
        void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return opened;
        resolve(library, "wl_display_connect_to_fd", opened.displayConnectToFd);
        resolve(library, "wl_display_disconnect", opened.displayDisconnect);
        resolve(library, "wl_display_flush", opened.displayFlush);
        resolve(library, "wl_display_get_fd", opened.displayGetFd);
        resolve(library, "wl_display_prepare_read", opened.displayPrepareRead);
        resolve(library, "wl_display_read_events", opened.displayReadEvents);
        resolve(library, "wl_display_cancel_read", opened.displayCancelRead);
        resolve(library, "wl_display_dispatch_pending", opened.displayDispatchPending);
        resolve(library, "wl_proxy_marshal_flags", opened.proxyMarshalFlags);
        resolve(library, "wl_proxy_add_listener", opened.proxyAddListener);
        resolve(library, "wl_proxy_destroy", opened.proxyDestroy);
        resolve(library, "wl_proxy_get_version", opened.proxyGetVersion);
        // From here on the symbols are data: dlsym gives the address of the library's own
        // wl_interface object.
        resolve(library, "wl_registry_interface", opened.registryInterface);
        resolve(library, "wl_output_interface", opened.outputInterface);
        resolve(library, "wl_shm_interface", opened.shmInterface);
        resolve(library, "wl_shm_pool_interface", opened.shmPoolInterface);
        resolve(library, "wl_buffer_interface", opened.bufferInterface);
        resolve(library, "wl_callback_interface", opened.callbackInterface);
        resolve(library, "wl_seat_interface", opened.seatInterface);
        return opened;
    }();
    return client;
}

// No new object is made, so the interface is null and the version 0. `opcode` must be the
// destructor request of this proxy's interface, and the proxy must not be used afterwards.
void destroyProxy(const WaylandClient &client, wl_proxy *proxy, std::uint32_t opcode)
{
    client.proxyMarshalFlags(proxy, opcode, nullptr, 0, WL_MARSHAL_FLAG_DESTROY);
}

// Odd transforms are the quarter turns, mirrored or not. With a mode of 3840 x 2160, transform 1
// and a logical size of 1440 x 2560, `across` is 2160 and the scale 2160 / 1440 = 1.5. Sizes start
// at 0, so an event that has not come gives no layout instead of a division by zero.
std::optional<CompositorOutput> WaylandOutput::layout() const
{
    // A quarter turn lays the mode's width along the output's height.
    const bool turned = transform % 2 == 1;
    const std::int32_t across = turned ? modeHeight : modeWidth;
    if (width <= 0 || height <= 0 || across <= 0)
        return std::nullopt;
    return CompositorOutput { { static_cast<double>(x), static_cast<double>(y),
                                static_cast<double>(width), static_cast<double>(height) },
                              static_cast<double>(across) / width };
}

// Called for each global while the constructor's first round trip dispatches. Outputs and the
// xdg-output manager are bound on the spot and kept out of m_globals, so bind() does not find
// them; the rest are noted there for later.
void WaylandConnection::onGlobal(void *data, wl_registry *, std::uint32_t name,
                                 const char *interface, std::uint32_t version)
{
    auto &connection = *static_cast<WaylandConnection *>(data);
    const WaylandClient &client = connection.m_client;
    const XdgOutputProtocol &xdgOutput = xdgOutputProtocol(client);
    if (std::strcmp(interface, client.outputInterface->name) == 0) {
        WaylandOutput &output = connection.m_outputs.emplace_back();
        // Version 2 at most, which has no release request: the proxy is only freed.
        output.output = bindGlobal(client, connection.m_registry, name, client.outputInterface,
                                   std::min(version, 2u));
        // Added right after the bind, before the output's first events can be dispatched; events
        // that reach a proxy without a listener are dropped.
        addListener(client, output.output, outputListener, &output);
    } else if (std::strcmp(interface, xdgOutput.manager.name) == 0) {
        connection.m_xdgOutputManager = bindGlobal(client, connection.m_registry, name,
                                                   &xdgOutput.manager, std::min(version, 2u));
    } else {
        // The name is copied into a std::string, as the event's own text lasts only for this call.
        connection.m_globals.push_back({ name, interface, version });
    }
}

// Each early return leaves m_ready false and whatever was made so far to the destructor.
WaylandConnection::WaylandConnection(std::chrono::milliseconds timeout) : m_client(waylandClient())
{
    // Connecting and both round trips draw on this one deadline: if connecting takes 300 ms of 2
    // s, 1700 ms remain for the rest.
    const Clock::time_point deadline = Clock::now() + timeout;
    const auto left = [deadline] { return std::chrono::milliseconds(millisecondsLeft(deadline)); };
    if (!m_client.loaded())
        return;
    const int socket = connectToCompositor(deadline);
    if (socket < 0)
        return;
    // The display owns the socket from here on, also when it fails.
    m_display = m_client.displayConnectToFd(socket);
    if (!m_display)
        return;
    // libwayland lets a wl_display be used as a wl_proxy, which is how requests on the display
    // itself are sent.
    auto *displayProxy = reinterpret_cast<wl_proxy *>(m_display);
    m_registry = m_client.proxyMarshalFlags(displayProxy, WL_DISPLAY_GET_REGISTRY,
                                            m_client.registryInterface,
                                            m_client.proxyGetVersion(displayProxy), 0, nullptr);
    if (!m_registry)
        return;
    static const wl_registry_listener registryListener { onGlobal, ignoreGlobalRemove };
    addListener(m_client, m_registry, registryListener, this);
    // The first round trip lists the globals and their modes; the second brings where each
    // output lies, asked for once the manager is known.
    if (!roundtrip(left()) || !m_xdgOutputManager)
        return;
    const XdgOutputProtocol &xdgOutput = xdgOutputProtocol(m_client);
    // All the requests go out before one shared round trip, so more outputs cost no more waits.
    for (WaylandOutput &output : m_outputs) {
        output.xdgOutput = m_client.proxyMarshalFlags(
                m_xdgOutputManager, kManagerGetXdgOutput, &xdgOutput.output,
                m_client.proxyGetVersion(m_xdgOutputManager), 0, nullptr, output.output);
        if (output.xdgOutput)
            addListener(m_client, output.xdgOutput, xdgOutputListener, &output);
    }
    m_ready = roundtrip(left());
}

// Objects go before the display they were made on, and the xdg-outputs before their manager. A
// proxy got from bind() belongs to its caller and must be destroyed before this runs.
WaylandConnection::~WaylandConnection()
{
    // Without a display none of the proxies below were ever made.
    if (!m_display)
        return;
    for (WaylandOutput &output : m_outputs) {
        if (output.xdgOutput)
            destroyProxy(m_client, output.xdgOutput, kXdgOutputDestroy);
        m_client.proxyDestroy(output.output);
    }
    if (m_xdgOutputManager)
        destroyProxy(m_client, m_xdgOutputManager, kManagerDestroy);
    if (m_registry)
        m_client.proxyDestroy(m_registry);
    m_client.displayDisconnect(m_display);
}

// Takes the first global of that interface. One offered at version 3 with `maxVersion` 1 is bound
// at 1.
wl_proxy *WaylandConnection::bind(const wl_interface *interface, std::uint32_t maxVersion)
{
    const auto global = std::find_if(m_globals.begin(), m_globals.end(), [&](const Global &g) {
        return g.interface == interface->name;
    });
    if (global == m_globals.end() || !m_registry)
        return nullptr;
    return bindGlobal(m_client, m_registry, global->name, interface,
                      std::min(global->version, maxVersion));
}

// The compositor handles requests in order, so its answer to this sync comes after the events that
// earlier requests caused.
bool WaylandConnection::roundtrip(std::chrono::milliseconds timeout)
{
    bool done = false;
    wl_proxy *callback = m_client.proxyMarshalFlags(
            reinterpret_cast<wl_proxy *>(m_display), WL_DISPLAY_SYNC, m_client.callbackInterface,
            m_client.proxyGetVersion(reinterpret_cast<wl_proxy *>(m_display)), 0, nullptr);
    if (!callback)
        return false;
    static const wl_callback_listener listener { [](void *data, wl_callback *, std::uint32_t) {
        *static_cast<bool *>(data) = true;
    } };
    addListener(m_client, callback, listener, &done);
    const bool answered = dispatchUntil([&done] { return done; }, timeout);
    // Destroyed on failure too: `done` lives on this stack frame, and a late answer must not write
    // to it.
    m_client.proxyDestroy(callback);
    return answered;
}

// The condition is tested before any wait, so one that already holds gives true even with a
// timeout of 0. Listeners run inside this call, on the calling thread.
bool WaylandConnection::dispatchUntil(const std::function<bool()> &done,
                                      std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        // Events already read are handled first; then this waits on the socket itself, so that
        // a silent compositor costs no more than the timeout.
        while (m_client.displayPrepareRead(m_display) != 0) {
            // displayPrepareRead refuses while events are still queued, so they are dispatched
            // until it succeeds. Those events may already satisfy `done`, and waiting for more
            // could then last until the timeout.
            if (m_client.displayDispatchPending(m_display) < 0)
                return false;
            if (done())
                return true;
        }
        // EAGAIN means the socket takes no more for now; the unsent requests stay buffered and the
        // next pass flushes again.
        if (m_client.displayFlush(m_display) < 0 && errno != EAGAIN) {
            m_client.displayCancelRead(m_display);
            return false;
        }
        if (!waitFor(m_client.displayGetFd(m_display), POLLIN, deadline)) {
            // A successful displayPrepareRead must be followed by a read or a cancel, otherwise
            // other threads reading this display would wait for this one.
            m_client.displayCancelRead(m_display);
            return false;
        }
        // Reading only queues the events; dispatching them is what calls the listeners and can
        // change `done`.
        if (m_client.displayReadEvents(m_display) < 0
            || m_client.displayDispatchPending(m_display) < 0)
            return false;
    }
    return true;
}

} // namespace tintwell::desktop
