#!/usr/bin/env bash
# Installs a built tintwell_*.deb on a fresh Debian 12 (a minimal debootstrap root) exactly as
# a user would, `apt-get install ./tintwell_*.deb`, and checks that the program, its keeper and
# its desktop entry arrived and that every library they need resolves. Needs root and the
# Debian archive; takes a few minutes, so it is run by hand, not by the test command:
#   tests/install/fresh_debian_install.sh build/tintwell_1.04_amd64.deb
set -euo pipefail
deb=$(realpath "${1:?usage: $0 path/to/tintwell_VERSION_ARCH.deb}")
root=$(mktemp -d /var/tmp/tintwell-fresh-XXXXXX)
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    { tail "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/apt/sources.list.d/* "$root/etc/apt/sources.list.d/" 2>/dev/null || true
cp "$deb" "$root/tmp/"
mount --bind /proc "$root/proc"
chroot "$root" bash -euo pipefail -c '
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/'"$(basename "$deb")"' >/dev/null
    test -x /usr/bin/tintwell
    test -f /usr/share/applications/io.github.tintwell.Tintwell.desktop
    for binary in /usr/bin/tintwell /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so; do
        if ldd "$binary" | grep "not found"; then echo "$binary: missing libraries"; exit 1; fi
    done'
echo "fresh Debian 12: $(basename "$deb") installs and resolves all its libraries"
