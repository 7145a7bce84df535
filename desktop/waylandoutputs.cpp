#include "desktop/waylandoutputs.h"

#ifdef TINTWELL_HAVE_WAYLAND_CLIENT

// Only the protocol's types and constants are used from the headers; every call goes through the
// library opened below, so that the program does not map it on a desktop without a compositor.
#    include <wayland-client-core.h>
#    include <wayland-client-protocol.h>

#    include <dlfcn.h>

#    include <algorithm>
#    include <cstdint>
#    include <cstring>
#    include <list>
#    include <memory>

namespace tintwell::desktop {

namespace {

/// libwayland-client, opened the first time the picker asks a compositor and kept for the rest of
/// the run (on a Wayland session Qt has it open already). Null members mean it is not there.
struct WaylandClient
{
    wl_display *(*displayConnect)(const char *) = nullptr;
    void (*displayDisconnect)(wl_display *) = nullptr;
    int (*displayRoundtrip)(wl_display *) = nullptr;
    wl_proxy *(*proxyMarshalFlags)(wl_proxy *, std::uint32_t opcode, const wl_interface *,
                                   std::uint32_t version, std::uint32_t flags, ...) = nullptr;
    int (*proxyAddListener)(wl_proxy *, void (**)(void), void *) = nullptr;
    void (*proxyDestroy)(wl_proxy *) = nullptr;
    std::uint32_t (*proxyGetVersion)(wl_proxy *) = nullptr;
    const wl_interface *registryInterface = nullptr;
    const wl_interface *outputInterface = nullptr;

    bool loaded() const
    {
        return displayConnect && displayDisconnect && displayRoundtrip && proxyMarshalFlags
                && proxyAddListener && proxyDestroy && proxyGetVersion && registryInterface
                && outputInterface;
    }
};

template<typename Symbol>
void resolve(void *library, const char *name, Symbol &symbol)
{
    symbol = reinterpret_cast<Symbol>(dlsym(library, name));
}

const WaylandClient &waylandClient()
{
    static const WaylandClient client = [] {
        WaylandClient opened;
        void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return opened;
        resolve(library, "wl_display_connect", opened.displayConnect);
        resolve(library, "wl_display_disconnect", opened.displayDisconnect);
        resolve(library, "wl_display_roundtrip", opened.displayRoundtrip);
        resolve(library, "wl_proxy_marshal_flags", opened.proxyMarshalFlags);
        resolve(library, "wl_proxy_add_listener", opened.proxyAddListener);
        resolve(library, "wl_proxy_destroy", opened.proxyDestroy);
        resolve(library, "wl_proxy_get_version", opened.proxyGetVersion);
        resolve(library, "wl_registry_interface", opened.registryInterface);
        resolve(library, "wl_output_interface", opened.outputInterface);
        return opened;
    }();
    return client;
}

// The two interfaces of xdg-output (unstable v1) this program speaks, at version 2, as its
// protocol description defines them. They are written out here rather than generated, since
// generated code would refer to the library's wl_output_interface and so link the library.
struct XdgOutputProtocol
{
    const wl_interface *getXdgOutputTypes[2] = { &output, nullptr };
    wl_message managerRequests[2] = { { "destroy", "", nullptr },
                                      { "get_xdg_output", "no", getXdgOutputTypes } };
    const wl_interface *noTypes[2] = { nullptr, nullptr };
    wl_message outputRequests[1] = { { "destroy", "", nullptr } };
    wl_message outputEvents[5] = { { "logical_position", "ii", noTypes },
                                   { "logical_size", "ii", noTypes },
                                   { "done", "", nullptr },
                                   { "name", "2s", noTypes },
                                   { "description", "2s", noTypes } };
    wl_interface manager { "zxdg_output_manager_v1", 2, 2, managerRequests, 0, nullptr };
    wl_interface output { "zxdg_output_v1", 2, 1, outputRequests, 5, outputEvents };

    explicit XdgOutputProtocol(const wl_interface *wlOutput) { getXdgOutputTypes[1] = wlOutput; }
};

constexpr std::uint32_t kManagerDestroy = 0;
constexpr std::uint32_t kManagerGetXdgOutput = 1;
constexpr std::uint32_t kXdgOutputDestroy = 0;

/// The events of an xdg-output, in the protocol's order.
struct XdgOutputListener
{
    void (*logicalPosition)(void *, wl_proxy *, std::int32_t, std::int32_t);
    void (*logicalSize)(void *, wl_proxy *, std::int32_t, std::int32_t);
    void (*done)(void *, wl_proxy *);
    void (*name)(void *, wl_proxy *, const char *);
    void (*description)(void *, wl_proxy *, const char *);
};

struct Output
{
    wl_proxy *output = nullptr;
    wl_proxy *xdgOutput = nullptr;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    std::int32_t modeWidth = 0, modeHeight = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Registry
{
    const WaylandClient &client;
    std::list<Output> outputs; // a list: the listeners hold pointers to its elements
    wl_proxy *manager = nullptr;
    std::uint32_t managerVersion = 0;
};

template<typename Listener>
int addListener(const WaylandClient &client, wl_proxy *proxy, const Listener &listener, void *data)
{
    // Every listener is a struct of function pointers only, which libwayland reads as an array.
    return client.proxyAddListener(
            proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener *>(&listener)), data);
}

void noGeometry(void *data, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char *, const char *, std::int32_t transform)
{
    static_cast<Output *>(data)->transform = transform;
}

void onMode(void *data, wl_output *, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        static_cast<Output *>(data)->modeWidth = width;
        static_cast<Output *>(data)->modeHeight = height;
    }
}

void ignoreDone(void *, wl_output *) { }
void ignoreScale(void *, wl_output *, std::int32_t) { }
void ignoreText(void *, wl_output *, const char *) { }

const wl_output_listener outputListener { noGeometry,  onMode,     ignoreDone,
                                          ignoreScale, ignoreText, ignoreText };

void onLogicalPosition(void *data, wl_proxy *, std::int32_t x, std::int32_t y)
{
    static_cast<Output *>(data)->x = x;
    static_cast<Output *>(data)->y = y;
}

void onLogicalSize(void *data, wl_proxy *, std::int32_t width, std::int32_t height)
{
    static_cast<Output *>(data)->width = width;
    static_cast<Output *>(data)->height = height;
}

void ignoreXdgDone(void *, wl_proxy *) { }
void ignoreXdgText(void *, wl_proxy *, const char *) { }

const XdgOutputListener xdgOutputListener { onLogicalPosition, onLogicalSize, ignoreXdgDone,
                                            ignoreXdgText, ignoreXdgText };

wl_proxy *bind(const WaylandClient &client, wl_registry *registry, std::uint32_t name,
               const wl_interface *interface, std::uint32_t version)
{
    return client.proxyMarshalFlags(reinterpret_cast<wl_proxy *>(registry), WL_REGISTRY_BIND,
                                    interface, version, 0, name, interface->name, version, nullptr);
}

XdgOutputProtocol *xdgOutputProtocol(const WaylandClient &client)
{
    static XdgOutputProtocol protocol(client.outputInterface);
    return &protocol;
}

void onGlobal(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
              std::uint32_t version)
{
    auto &found = *static_cast<Registry *>(data);
    const XdgOutputProtocol &xdgOutput = *xdgOutputProtocol(found.client);
    if (std::strcmp(interface, found.client.outputInterface->name) == 0) {
        Output &output = found.outputs.emplace_back();
        output.output = bind(found.client, registry, name, found.client.outputInterface,
                             std::min(version, 2u));
        addListener(found.client, output.output, outputListener, &output);
    } else if (std::strcmp(interface, xdgOutput.manager.name) == 0) {
        found.managerVersion = std::min(version, 2u);
        found.manager =
                bind(found.client, registry, name, &xdgOutput.manager, found.managerVersion);
    }
}

void ignoreGlobalRemove(void *, wl_registry *, std::uint32_t) { }

const wl_registry_listener registryListener { onGlobal, ignoreGlobalRemove };

/// Sends a destructor request and frees the proxy with it.
void destroy(const WaylandClient &client, wl_proxy *proxy, std::uint32_t opcode)
{
    client.proxyMarshalFlags(proxy, opcode, nullptr, 0, WL_MARSHAL_FLAG_DESTROY);
}

} // namespace

std::vector<core::CompositorOutput> waylandOutputs()
{
    const WaylandClient &client = waylandClient();
    if (!client.loaded())
        return {};
    const auto disconnect = [&client](wl_display *display) { client.displayDisconnect(display); };
    const std::unique_ptr<wl_display, decltype(disconnect)> display(client.displayConnect(nullptr),
                                                                    disconnect);
    if (!display)
        return {};
    const XdgOutputProtocol &xdgOutput = *xdgOutputProtocol(client);
    Registry found { client, {}, nullptr, 0 };
    auto *displayProxy = reinterpret_cast<wl_proxy *>(display.get());
    wl_proxy *registry = client.proxyMarshalFlags(displayProxy, WL_DISPLAY_GET_REGISTRY,
                                                  client.registryInterface,
                                                  client.proxyGetVersion(displayProxy), 0, nullptr);
    if (!registry)
        return {};
    addListener(client, registry, registryListener, &found);
    // The first round trip lists the globals and their modes; the second brings where each
    // output lies, asked for once the manager is known.
    bool told = client.displayRoundtrip(display.get()) >= 0 && found.manager;
    if (told) {
        for (Output &output : found.outputs) {
            output.xdgOutput =
                    client.proxyMarshalFlags(found.manager, kManagerGetXdgOutput, &xdgOutput.output,
                                             found.managerVersion, 0, nullptr, output.output);
            if (output.xdgOutput)
                addListener(client, output.xdgOutput, xdgOutputListener, &output);
        }
        told = client.displayRoundtrip(display.get()) >= 0;
    }

    std::vector<core::CompositorOutput> outputs;
    for (Output &output : found.outputs) {
        // A quarter turn lays the mode's width along the output's height.
        const bool turned = output.transform % 2 == 1;
        const std::int32_t across = turned ? output.modeHeight : output.modeWidth;
        if (told && output.width > 0 && output.height > 0 && across > 0)
            outputs.push_back(
                    { { static_cast<double>(output.x), static_cast<double>(output.y),
                        static_cast<double>(output.width), static_cast<double>(output.height) },
                      static_cast<double>(across) / output.width });
        if (output.xdgOutput)
            destroy(client, output.xdgOutput, kXdgOutputDestroy);
        // wl_output is bound at version 2 at most, which has no release request.
        client.proxyDestroy(output.output);
    }
    if (found.manager)
        destroy(client, found.manager, kManagerDestroy);
    client.proxyDestroy(registry);
    return outputs;
}

} // namespace tintwell::desktop

#else

namespace tintwell::desktop {

std::vector<core::CompositorOutput> waylandOutputs()
{
    return {};
}

} // namespace tintwell::desktop

#endif
