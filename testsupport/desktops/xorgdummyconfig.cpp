/*
 * Turns a list of monitor sizes into the text of an xorg.conf. One pass writes a Monitor section
 * for each size and adds up the desktop's width and greatest height, which the Device and Screen
 * sections then need. Sections refer to each other by name, so "monitor0" and the like must be
 * spelled alike throughout. The list needs at least one monitor, since the Screen section names
 * monitor0.
 */
#include "testsupport/desktops/xorgdummyconfig.h"

#include <algorithm>
#include <sstream>

namespace tintwell::desktops {

namespace {

/// A mode of exactly this size at 30 Hz: the dummy driver shows nothing, but it checks the
/// pixel clock against its limit (300 MHz), which 3840 x 2160 at 60 Hz exceeds.
void writeMode(std::ostream &out, const Monitor &monitor)
{
    const int hTotal = monitor.width + monitor.width / 10;
    const int vTotal = monitor.height + monitor.height / 20;
    // 3840 x 2160 gives totals of 4224 x 2268 and so 287.4 MHz, under the limit. Starting in
    // double keeps the product from overflowing an int.
    const double megahertz = static_cast<double>(hTotal) * vTotal * 30 / 1e6;
    // A modeline's numbers must not decrease: the sync pulse has to end within the total, which
    // holds from 420 x 160 upwards.
    const int hSync = monitor.width + monitor.width / 40;
    const int vSync = monitor.height + 3;
    const std::string name = std::to_string(monitor.width) + "x" + std::to_string(monitor.height);
    out << "  Modeline \"" << name << "\" " << megahertz << ' ' << monitor.width << ' ' << hSync
        << ' ' << hSync + 32 << ' ' << hTotal << ' ' << monitor.height << ' ' << vSync << ' '
        << vSync + 5 << ' ' << vTotal << " -hsync +vsync\n"
        << "  Option \"PreferredMode\" \"" << name << "\"\n";
}

} // namespace

std::string dummyOutputName(std::size_t index)
{
    return "DUMMY" + std::to_string(index);
}

std::string dummyXorgConfig(const std::vector<Monitor> &monitors)
{
    std::ostringstream out;
    out << "Section \"ServerFlags\"\n"
           "  Option \"DontVTSwitch\" \"true\"\n"
           "  Option \"AllowMouseOpenFail\" \"true\"\n"
           "  Option \"PciForceNone\" \"true\"\n"
           "  Option \"AutoEnableDevices\" \"false\"\n"
           "  Option \"AutoAddDevices\" \"false\"\n"
           "EndSection\n";
    int width = 0;
    int height = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        out << "Section \"Monitor\"\n"
            << "  Identifier \"monitor" << i << "\"\n"
            << "  HorizSync 1.0 - 2000.0\n"
            << "  VertRefresh 1.0 - 200.0\n";
        writeMode(out, monitors[i]);
        out << "  Option \"Position\" \"" << width << " 0\"\n"
            << (i == 0 ? "  Option \"Primary\" \"true\"\n" : "  Option \"Enable\" \"true\"\n")
            << "EndSection\n";
        // Added after the position is written: monitors 1920 and 1280 wide start at 0 and 1920,
        // and the desktop is 3200 wide.
        width += monitors[i].width;
        height = std::max(height, monitors[i].height);
    }
    out << "Section \"Device\"\n"
           "  Identifier \"dummy\"\n"
           "  Driver \"dummy\"\n"
        // The framebuffer of the whole desktop at 4 bytes a pixel, in kilobytes, with room.
        << "  VideoRam " << static_cast<long long>(width) * height * 4 / 1024 + 16384 << '\n';
    // Ties each output to its Monitor section; the Screen section can name just the first.
    for (std::size_t i = 0; i < monitors.size(); ++i)
        out << "  Option \"monitor-" << dummyOutputName(i) << "\" \"monitor" << i << "\"\n";
    out << "EndSection\n"
           "Section \"Screen\"\n"
           "  Identifier \"screen\"\n"
           "  Device \"dummy\"\n"
           "  Monitor \"monitor0\"\n"
           "  DefaultDepth 24\n"
           "  SubSection \"Display\"\n"
           "    Depth 24\n"
        << "    Virtual " << width << ' ' << height << '\n'
        << "  EndSubSection\n"
           "EndSection\n";
    return out.str();
}

} // namespace tintwell::desktops
