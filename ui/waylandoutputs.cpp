/*
 * Asks the Wayland compositor where its outputs lie and how many device pixels each shows per
 * logical unit. The work happens over a connection opened and closed within one call: the registry
 * callback binds outputs and the xdg-output manager, output callbacks fill the Output records
 * through their data pointers, and the function turns complete records into results. Callbacks run
 * only while a round trip dispatches events, so the records are read after the last one. Builds
 * without the Wayland client library get a stub that returns an empty list.
 */
#include "ui/waylandoutputs.h"

#ifdef TINTWELL_HAVE_WAYLAND_CLIENT

#    include "xdg-output-unstable-v1-client-protocol.h"

#    include <wayland-client.h>

#    include <algorithm>
#    include <cstdint>
#    include <cstring>
#    include <list>
#    include <memory>

namespace tintwell::ui {

namespace {

struct Output
{
    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    // The mode is in hardware pixels before the transform is applied, while the fields below hold
    // the compositor's logical geometry, already turned; zero means not yet told.
    std::int32_t modeWidth = 0, modeHeight = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Registry
{
    std::list<Output> outputs; // a list: the listeners hold pointers to its elements
    zxdg_output_manager_v1 *manager = nullptr;
};

void noGeometry(void *data, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char *, const char *, std::int32_t transform)
{
    static_cast<Output *>(data)->transform = transform;
}

void onMode(void *data, wl_output *, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t)
{
    // An output may announce several modes; only the one in use says how many pixels are shown
    // now.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        static_cast<Output *>(data)->modeWidth = width;
        static_cast<Output *>(data)->modeHeight = height;
    }
}

void ignoreDone(void *, wl_output *) { }
void ignoreScale(void *, wl_output *, std::int32_t) { }
void ignoreText(void *, wl_output *, const char *) { }

// Entries are matched to events by position, and libwayland aborts on an event whose entry is
// null, so even ignored events need a function.
const wl_output_listener outputListener { noGeometry,  onMode,     ignoreDone,
                                          ignoreScale, ignoreText, ignoreText };

void onLogicalPosition(void *data, zxdg_output_v1 *, std::int32_t x, std::int32_t y)
{
    static_cast<Output *>(data)->x = x;
    static_cast<Output *>(data)->y = y;
}

void onLogicalSize(void *data, zxdg_output_v1 *, std::int32_t width, std::int32_t height)
{
    static_cast<Output *>(data)->width = width;
    static_cast<Output *>(data)->height = height;
}

void ignoreXdgDone(void *, zxdg_output_v1 *) { }
void ignoreXdgText(void *, zxdg_output_v1 *, const char *) { }

const zxdg_output_v1_listener xdgOutputListener { onLogicalPosition, onLogicalSize, ignoreXdgDone,
                                                  ignoreXdgText, ignoreXdgText };

void onGlobal(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
              std::uint32_t version)
{
    auto &found = *static_cast<Registry *>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        Output &output = found.outputs.emplace_back();
        // Capping at version 2 keeps newer events away, while min() avoids asking for more than
        // the compositor offers, which would be a protocol error.
        output.output = static_cast<wl_output *>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
        wl_output_add_listener(output.output, &outputListener, &output);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        found.manager = static_cast<zxdg_output_manager_v1 *>(wl_registry_bind(
                registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
    }
}

void ignoreGlobalRemove(void *, wl_registry *, std::uint32_t) { }

const wl_registry_listener registryListener { onGlobal, ignoreGlobalRemove };

struct DisplayCloser
{
    void operator()(wl_display *display) const { wl_display_disconnect(display); }
};

} // namespace

std::vector<core::CompositorOutput> waylandOutputs()
{
    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display)
        return {};
    Registry found;
    wl_registry *registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &registryListener, &found);
    // The first round trip lists the globals and their modes; the second brings where each
    // output lies, asked for once the manager is known.
    bool told = wl_display_roundtrip(display.get()) >= 0 && found.manager;
    if (told) {
        // Globals may be announced in any order, so an output can precede the manager; asking
        // here, after the round trip, covers both cases.
        for (Output &output : found.outputs) {
            output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(found.manager, output.output);
            zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
        }
        told = wl_display_roundtrip(display.get()) >= 0;
    }

    std::vector<core::CompositorOutput> outputs;
    for (Output &output : found.outputs) {
        // A quarter turn lays the mode's width along the output's height.
        const bool turned = output.transform % 2 == 1;
        // Odd transform values are the quarter turns, flipped or not. A 3840x2160 mode turned to a
        // logical 1080x1920 gives across = 2160 and a scale of 2160 / 1080 = 2.
        const std::int32_t across = turned ? output.modeHeight : output.modeWidth;
        // Incomplete outputs are left out, which also keeps the division from meeting a zero
        // width; after a failed round trip none are reported, yet the loop still frees every
        // proxy.
        if (told && output.width > 0 && output.height > 0 && across > 0)
            outputs.push_back(
                    { { static_cast<double>(output.x), static_cast<double>(output.y),
                        static_cast<double>(output.width), static_cast<double>(output.height) },
                      static_cast<double>(across) / output.width });
        if (output.xdgOutput)
            zxdg_output_v1_destroy(output.xdgOutput);
        wl_output_destroy(output.output);
    }
    if (found.manager)
        zxdg_output_manager_v1_destroy(found.manager);
    // Proxies must go before the connection they belong to; display, declared first, disconnects
    // only when the function returns.
    wl_registry_destroy(registry);
    return outputs;
}

} // namespace tintwell::ui

#else

namespace tintwell::ui {

std::vector<core::CompositorOutput> waylandOutputs()
{
    return {};
}

} // namespace tintwell::ui

#endif
