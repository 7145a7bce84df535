#!/usr/bin/env bash
# Runs the README's commands on a fresh Debian 12 (a minimal debootstrap root) as its root user:
# first scripts/run.sh, which must install what it needs itself, build and start the program
# (--version, then offscreen, ended after 10 s), then scripts/test.sh, which must install
# everything else it needs and pass. A
# green run on a machine that has everything already can hide a missing install step; this
# cannot. Needs root and the Debian archive; takes about ten minutes, so it is run by hand:
#   tests/install/fresh_debian_commands.sh
set -euo pipefail
source_tree=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
root=$(mktemp -d /var/tmp/tintwell-commands-XXXXXX)
chmod 755 "$root" # the root of the new system: the tests' unprivileged users must enter it
cleanup() {
    for mount in dev/pts dev proc; do umount "$root/$mount" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT

debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    { tail "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/apt/sources.list.d/* "$root/etc/apt/sources.list.d/" 2>/dev/null || true
git clone -q "$source_tree" "$root/tintwell"
for mount in proc dev dev/pts; do mount --bind "/$mount" "$root/$mount"; done
chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root CI=true bash -euo pipefail -c '
    cd /tintwell
    scripts/run.sh --version
    status=0
    QT_QPA_PLATFORM=offscreen timeout 10 scripts/run.sh || status=$?
    [ "$status" -eq 124 ] || { echo "scripts/run.sh ended with $status instead of running"; exit 1; }
    scripts/test.sh'
echo "fresh Debian 12: the README's run command starts the program and its test command passes"
