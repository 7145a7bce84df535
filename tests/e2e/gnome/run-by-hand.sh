#!/usr/bin/env bash
# Runs the picker's tests on GNOME (test_gnome_picker.py), which are not in the ctest suite (see
# README.md). Installs what they need with the rest of the tests' packages when it is missing.
# Each test class starts a GNOME Shell of its own; they run as root (CI) or as a user allowed
# user namespaces.
#
#   tests/e2e/gnome/run-by-hand.sh [build folder] [test classes or Class.test names...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../../build}" && pwd)"
shift || true

"$here/../../../scripts/deps.sh" --tests

artifacts="$build/tests/e2e/desktop-artifacts/gnome"
mkdir -p "$artifacts"
TINTWELL_VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" \
    TINTWELL_EXE="$build/app/tintwell" PYTHONPATH="$here/../harness" PYTHONDONTWRITEBYTECODE=1 \
    TINTWELL_DESKTOP_ARTIFACTS="$artifacts" exec python3 -B "$here/test_gnome_picker.py" "$@"
