/*
 * Turns a short-lived compositor connection into a plain list of output rectangles and scales, or
 * an empty list in builds without the Wayland client.
 */
#include "desktop/waylandoutputs.h"

#ifdef TINTWELL_HAVE_WAYLAND_CLIENT

#    include "desktop/waylandconnection.h"

namespace tintwell::desktop {

std::vector<CompositorOutput> waylandOutputs(std::chrono::milliseconds timeout)
{
    WaylandConnection connection(timeout);
    if (!connection.ready())
        return {};
    std::vector<CompositorOutput> outputs;
    for (const WaylandOutput &output : connection.outputs()) {
        // An output whose mode or logical size is unknown is left out.
        if (const auto layout = output.layout())
            outputs.push_back(*layout);
    }
    return outputs;
}

} // namespace tintwell::desktop

#else

namespace tintwell::desktop {

std::vector<CompositorOutput> waylandOutputs(std::chrono::milliseconds)
{
    return {};
}

} // namespace tintwell::desktop

#endif
