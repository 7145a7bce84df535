#!/usr/bin/env bash
# Formats every C++ file of the project with its .clang-format; with --check, changes nothing and
# fails when a file is not formatted. The files are the ones git knows (tracked or new, not
# ignored); outside a git checkout (a copy from a tarball) they are found in the source folders.
set -euo pipefail
cd "$(dirname "$0")/.."

list_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
    else
        find . -path './build*' -prune -o -path './.git' -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||'
    fi
}

listing=$(list_files) || { echo "format: cannot list the source files" >&2; exit 1; }
mapfile -t files < <(grep -v '^build' <<<"$listing" || true)
if [ ${#files[@]} -eq 0 ] || [ -z "${files[0]}" ]; then
    echo "format: no C++ files found" >&2
    exit 1
fi
if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run -Werror "${files[@]}"
    echo "format: ${#files[@]} files formatted"
else
    clang-format -i "${files[@]}"
fi
