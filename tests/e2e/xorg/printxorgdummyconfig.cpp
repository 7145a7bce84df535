// Prints the xorg.conf that bench_picker's desktops of several monitors use, for the desktop
// tests' Xorg with the dummy video driver: one writer of that file for both.
//
//   printxorgdummyconfig 1920x1080 1280x1024 > xorg.conf
//
// The monitors stand side by side from left to right, the first one primary; their RandR
// outputs are DUMMY0, DUMMY1, ... in that order.

#include "testsupport/desktops/xorgdummyconfig.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<tintwell::desktops::Monitor> monitors;
    for (int i = 1; i < argc; ++i) {
        tintwell::desktops::Monitor monitor;
        char end = 0;
        if (std::sscanf(argv[i], "%dx%d%c", &monitor.width, &monitor.height, &end) != 2
            || monitor.width <= 0 || monitor.height <= 0) {
            monitors.clear();
            break;
        }
        monitors.push_back(monitor);
    }
    if (monitors.empty()) {
        std::cerr << "usage: printxorgdummyconfig WIDTHxHEIGHT...\n";
        return 2;
    }
    std::cout << tintwell::desktops::dummyXorgConfig(monitors);
    return 0;
}
