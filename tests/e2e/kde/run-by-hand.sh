#!/usr/bin/env bash
# Runs the picker's tests on KDE's compositor (test_kwin_portal_picker.py), which are not in the
# ctest suite: X11's pointer there jumps back onto KWin's own now and then, so a test's pick can
# land where it did not point (see README.md). Installs what they need when it is missing.
#
#   tests/e2e/kde/run-by-hand.sh [build folder] [test classes or Class.test names...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../../build}" && pwd)"
shift || true

packages=(kwin-wayland xdg-desktop-portal-kde qtwayland5 qml-module-org-kde-kirigami2
    qml-module-qtquick-controls2 qml-module-qtquick-layouts python3-gi dbus-user-session
    xdg-desktop-portal swaybg xwayland xdotool xclip x11-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

artifacts="$build/tests/e2e/desktop-artifacts/kwin"
mkdir -p "$artifacts"
TINTWELL_VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" \
    TINTWELL_EXE="$build/app/tintwell" PYTHONPATH="$here/../harness" PYTHONDONTWRITEBYTECODE=1 \
    TINTWELL_DESKTOP_ARTIFACTS="$artifacts" exec python3 -B "$here/test_kwin_portal_picker.py" "$@"
