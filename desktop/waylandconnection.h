#pragma once

// A connection of the picker's own to the Wayland compositor (WAYLAND_DISPLAY), over
// libwayland-client opened with dlopen the first time it is needed, so that a program on an X11
// desktop never maps the library. Only the protocol's types and constants come from the headers;
// every call goes through the opened library. Compiled only where libwayland's headers are.

#include "desktop/rules/portalshotmap.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace tintwell::desktop {

/// libwayland-client, opened once and kept for the rest of the run (on a Wayland session Qt has
/// it open already). Null members mean it is not there.
struct WaylandClient
{
    wl_display *(*displayConnectToFd)(int) = nullptr;
    void (*displayDisconnect)(wl_display *) = nullptr;
    int (*displayFlush)(wl_display *) = nullptr;
    int (*displayGetFd)(wl_display *) = nullptr;
    int (*displayPrepareRead)(wl_display *) = nullptr;
    int (*displayReadEvents)(wl_display *) = nullptr;
    void (*displayCancelRead)(wl_display *) = nullptr;
    int (*displayDispatchPending)(wl_display *) = nullptr;
    wl_proxy *(*proxyMarshalFlags)(wl_proxy *, std::uint32_t opcode, const wl_interface *,
                                   std::uint32_t version, std::uint32_t flags, ...) = nullptr;
    int (*proxyAddListener)(wl_proxy *, void (**)(void), void *) = nullptr;
    void (*proxyDestroy)(wl_proxy *) = nullptr;
    std::uint32_t (*proxyGetVersion)(wl_proxy *) = nullptr;
    const wl_interface *registryInterface = nullptr;
    const wl_interface *outputInterface = nullptr;
    const wl_interface *shmInterface = nullptr;
    const wl_interface *shmPoolInterface = nullptr;
    const wl_interface *bufferInterface = nullptr;
    const wl_interface *callbackInterface = nullptr;
    /// Not needed for the outputs or their copy, so not part of loaded().
    const wl_interface *seatInterface = nullptr;

    bool loaded() const;
};

/// The library, opened at the first call.
const WaylandClient &waylandClient();

/// Adds `listener`, a struct of the event handlers of the proxy's interface in the protocol's
/// order (function pointers only, which libwayland reads as an array).
template<typename Listener>
int addListener(const WaylandClient &client, wl_proxy *proxy, const Listener &listener, void *data)
{
    return client.proxyAddListener(
            proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener *>(&listener)), data);
}

/// Sends a destructor request and frees the proxy with it.
void destroyProxy(const WaylandClient &client, wl_proxy *proxy, std::uint32_t opcode);

/// One output of the compositor as its wl_output and xdg-output tell it.
struct WaylandOutput
{
    wl_proxy *output = nullptr;
    wl_proxy *xdgOutput = nullptr;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    std::int32_t modeWidth = 0, modeHeight = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;

    /// Where it lies in logical pixels and its device pixels per logical pixel (its current mode
    /// over its logical size, so a fractional scale is exact); none while either is unknown.
    std::optional<CompositorOutput> layout() const;
};

/// A connection with the compositor's outputs laid out: on construction it connects, lists the
/// globals and learns each output's mode, transform and place (two round trips), all within
/// `timeout`: a compositor whose queue of connections is full, or one that accepts the
/// connection but does not answer, costs no more. Any other global is bound afterwards by its
/// interface. Every wait of it ends early once the program is to end (see programending.h).
class WaylandConnection
{
public:
    explicit WaylandConnection(std::chrono::milliseconds timeout = std::chrono::seconds(2));
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    /// Whether the compositor answered and told where its outputs lie.
    bool ready() const { return m_ready; }
    const WaylandClient &client() const { return m_client; }
    wl_display *display() const { return m_display; }
    std::list<WaylandOutput> &outputs() { return m_outputs; }

    /// Binds the global of `interface` at its version or `maxVersion`, whichever is lower; null
    /// when the compositor offers none. The caller destroys the proxy.
    wl_proxy *bind(const wl_interface *interface, std::uint32_t maxVersion);
    /// Handles the compositor's events until `done` holds, the connection fails, `timeout`
    /// passes or the program is to end; returns whether `done` holds.
    bool dispatchUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);
    /// Waits until the compositor has handled every request sent so far and its events are
    /// handled here; false when it has not within `timeout` or the connection failed.
    bool roundtrip(std::chrono::milliseconds timeout);

    struct Global
    {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

private:
    static void onGlobal(void *data, wl_registry *registry, std::uint32_t name,
                         const char *interface, std::uint32_t version);

    const WaylandClient &m_client;
    wl_display *m_display = nullptr;
    wl_proxy *m_registry = nullptr;
    wl_proxy *m_xdgOutputManager = nullptr;
    std::list<WaylandOutput> m_outputs; // a list: the listeners hold pointers to its elements
    std::vector<Global> m_globals;
    bool m_ready = false;
};

} // namespace tintwell::desktop
