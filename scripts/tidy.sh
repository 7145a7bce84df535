#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over every product file of the Qt layer and the
# program (ui/, desktop/, keeper/, app/) that a build folder compiles (build/ by default, which
# must be configured), several files at once; a finding fails. The windowless layers are checked
# as they are compiled in the fuzz build (-DTINTWELL_CLANG_TIDY=ON).
#
#   scripts/tidy.sh [build folder]      TINTWELL_JOBS sets the number of files checked at once
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${TINTWELL_JOBS:-$(nproc)}
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }

# The sources of those folders in the build's compile commands, not what the build generates.
mapfile -d '' files < <(python3 - "$build/compile_commands.json" "$PWD" <<'PYTHON'
import json, os, sys
source = os.path.realpath(sys.argv[2])
folders = tuple(os.path.join(source, folder) + os.sep
                for folder in ("ui", "desktop", "keeper", "app"))
files = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(folders) and path.endswith(".cpp"):
        files.add(path)
sys.stdout.write("".join(path + "\0" for path in sorted(files)))
PYTHON
)
[ ${#files[@]} -gt 0 ] || { echo "tidy: no product file in $build's compile commands" >&2; exit 1; }
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$jobs" clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null ||
    { echo "tidy: clang-tidy found something (above)" >&2; exit 1; }
echo "tidy: ${#files[@]} files clean"
