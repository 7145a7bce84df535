#!/usr/bin/env bash
# Installs what building and running need, when missing, builds the program alone (in
# build-run/, without the tests, so neither GoogleTest nor the test tools are needed) and starts
# Tintwell with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run --target tintwell
exec build-run/app/tintwell "$@"
