#!/usr/bin/env bash
# The project's two test phases.
#
#   scripts/test.sh [ctest options]          the full gate, what CI runs: installs what is
#       missing, checks the format, builds with warnings as errors and runs every test: the
#       bounded fuzz runs (clang, sanitizers; this build also runs the clang-tidy checks on the
#       windowless layers and the fuzz targets), the windowless layers' tests cross-built for
#       Windows and run under Wine, the same tests under AddressSanitizer and UBSan, then
#       clang-tidy over the Qt layer and the program (scripts/tidy.sh) and the unit, widget,
#       desktop and install tests (ctest, to which the options go).
#   scripts/test.sh --quick [ctest options]  the developer's loop: installs only what is missing
#       of the build and its tests (nothing when all is there, none of the full gate's extras),
#       checks the format, builds the main tree (build/) and runs its unit and widget tests.
#
# TINTWELL_JOBS sets the number of parallel jobs (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TINTWELL_JOBS:-$(nproc)}
quick=false
if [ "${1:-}" = "--quick" ]; then
    quick=true
    shift
fi

build_main_tree() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTWELL_WERROR=ON \
        -DTINTWELL_BENCH=ON >/dev/null
    cmake --build build -j "$jobs"
}

if $quick; then
    scripts/deps.sh
    scripts/format.sh --check
    build_main_tree
    exec ctest --test-dir build --output-on-failure -j "$jobs" -L 'unit|widget' "$@"
fi

scripts/deps.sh --tests
scripts/format.sh --check

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTINTWELL_FUZZ=ON -DTINTWELL_GUI=OFF -DTINTWELL_WERROR=ON \
    -DTINTWELL_CLANG_TIDY=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    --toolchain cmake/toolchains/mingw-w64.cmake -DTINTWELL_GUI=OFF -DTINTWELL_BENCH=OFF \
    -DTINTWELL_WERROR=ON >/dev/null
cmake --build build-windows -j "$jobs"
ctest --test-dir build-windows --output-on-failure -j "$jobs"

# The windowless layers' unit tests once more, built with AddressSanitizer and UBSan (gcc, where
# the fuzz build is clang's): a finding fails its test.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTWELL_GUI=OFF \
    -DTINTWELL_SANITIZE=ON -DTINTWELL_BENCH=OFF -DTINTWELL_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

build_main_tree
scripts/tidy.sh build
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
