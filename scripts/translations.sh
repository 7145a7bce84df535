#!/usr/bin/env bash
# Brings every translation (translations/tintwell_<language>.ts, one for each language of
# translations/LINGUAS) up to date with the texts of the code: new texts come in unfinished,
# texts gone from the code go. With --check, changes nothing and fails when a translation is not
# up to date with the code, or holds an unfinished, vanished or obsolete message.
# LUPDATE names the lupdate to use (Qt 6's by default).
set -euo pipefail
cd "$(dirname "$0")/.."

lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
# Where the program's texts are: the windows, the picker's desktop code, the command line.
sources=(app desktop ui)
options=(-silent -I . -locations none -source-language en -extensions cpp,h)

mapfile -t languages < <(grep -E '^[a-z][a-z_A-Z]*$' translations/LINGUAS)
if [ ${#languages[@]} -eq 0 ]; then
    echo "translations: no language in translations/LINGUAS" >&2
    exit 1
fi

if [ "${1:-}" != "--check" ]; then
    for language in "${languages[@]}"; do
        "$lupdate" "${options[@]}" -no-obsolete -target-language "$language" "${sources[@]}" \
            -ts "translations/tintwell_$language.ts"
    done
    exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for language in "${languages[@]}"; do
    ts=translations/tintwell_$language.ts
    if [ ! -f "$ts" ]; then
        echo "translations: $ts is missing: run scripts/translations.sh" >&2
        failed=1
        continue
    fi
    cp "$ts" "$scratch/"
    "$lupdate" "${options[@]}" -target-language "$language" "${sources[@]}" \
        -ts "$scratch/$(basename "$ts")"
    if ! diff -u "$ts" "$scratch/$(basename "$ts")" >&2; then
        echo "translations: $ts is not up to date with the code: run scripts/translations.sh" >&2
        failed=1
    fi
    if grep -nE 'type="(unfinished|vanished|obsolete)"' "$ts" >&2; then
        echo "translations: $ts holds the messages above, unfinished or no longer in the code" >&2
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "translations: ${languages[*]} up to date and complete"
exit $failed
