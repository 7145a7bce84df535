#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, only those missing.
# Runs apt-get through sudo when not root.
#   --run    only what building and running the program need (scripts/run.sh)
#   (none)   also what the developer's build and its tests need (scripts/test.sh --quick): clang,
#            its tools and libFuzzer, GoogleTest, Google Benchmark, the desktop tests' X server and
#            tools, and the checkers of the installed program and its package
#   --tests  also what only the full gate's tests need (scripts/test.sh): the Windows cross
#            compiler and Wine, which run the windowless layers' tests as a Windows build, the
#            locale sources the tests build a German locale from, a Wayland compositor with Qt's
#            Wayland plug-in for the test of a Wayland session, and the Wayland desktop the picker
#            is tested on: a headless sway with XWayland, a screenshot tool, a session bus,
#            PipeWire and the desktop portal (its wlroots back end takes the screenshots, its GTK
#            back end answers whether a program may take them, without which the portal offers no
#            screenshots); and an Xorg with the dummy video driver, the picker benchmark's desktop
#            of two monitors (Xvfb gives Qt one screen only); strace, with which the file tests
#            fail a save's system calls or kill it at one of them; and the accessibility bus
#            (AT-SPI) with the client library screen readers use, to read the windows as a screen
#            reader does; and GNOME Shell with its portal back end, run headless for the picker's
#            tests on GNOME, driven through mutter's own input device by the system's Python (its
#            module gi and GdkPixbuf's types), with wl-clipboard to paste as a Wayland program
#            does.
set -euo pipefail

packages=(
    # toolchain and build
    build-essential cmake ninja-build pkg-config
    # libraries: Qt, Xlib and xcb (the picker, the clipboard keeper), where a Wayland
    # compositor's outputs lie (xdg-output) for the picker on Wayland desktops
    qt6-base-dev libx11-dev libwayland-dev
    # Qt's X11 platform plugin
    qt6-qpa-plugins
    # Qt's own translations: the texts Qt's widgets bring (a field's context menu) in the desktop's
    # language
    qt6-translations-l10n
    # the program's own translations: lupdate and lrelease, and CMake's qt_add_lrelease
    qt6-l10n-tools qt6-tools-dev
)
if [ "${1:-}" != "--run" ]; then
    packages+=(
        # the format check's file list, clang-format and clang-tidy
        git clang clang-format clang-tidy
        # libFuzzer and the sanitizers' runtimes for the fuzz build (only recommended by clang)
        libclang-rt-14-dev
        # the unit tests and the benchmarks, and the X extensions the benchmarks watch with
        libgtest-dev libgmock-dev libbenchmark-dev libxext-dev libxdamage-dev
        # the session manager stand-in of the desktop tests (XSMP)
        libsm-dev libice-dev
        # the desktop tests: a real X server, a window manager, a user's hands and eyes
        xvfb xauth openbox xdotool xclip x11-utils x11-apps x11-xserver-utils imagemagick python3
        # the installed program: entry and metadata validators, the manual page viewer, the Debian
        # package and its checks
        desktop-file-utils appstream appstream-util man-db lintian dpkg-dev file
    )
fi
if [ "${1:-}" = "--tests" ]; then
    packages+=(g++-mingw-w64-x86-64-posix wine64 locales weston qt6-wayland
        sway swaybg grim xwayland wayland-utils wlr-randr dbus-user-session libglib2.0-bin
        pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk wtype
        xserver-xorg-video-dummy strace at-spi2-core python3-pyatspi
        gnome-shell xdg-desktop-portal-gnome python3-gi gir1.2-gdkpixbuf-2.0 wl-clipboard
        # a file system whose reads never return, for the portal's picture
        fuse3 python3-fusepy)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
