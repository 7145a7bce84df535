#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tintwell.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tintwell
exec build/app/tintwell "$@"
