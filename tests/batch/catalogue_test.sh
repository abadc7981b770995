#!/usr/bin/env bash
# The Japanese catalogue holds a translation of every text of the command line: lupdate, run on
# the sources into a copy of it, must find nothing new and nothing unfinished.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
[[ -x $lupdate ]] || { echo "skipped: lupdate (qt6-l10n-tools) is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/netconv/batch/translations/netconv_ja.ts" "$work/"
"$lupdate" -silent -locations none -no-obsolete "$root/netconv/batch" -ts "$work/netconv_ja.ts"
if grep -q 'type="unfinished"' "$work/netconv_ja.ts"; then
    echo "texts without a Japanese translation (translate them in netconv/batch/translations/netconv_ja.ts):"
    grep -B1 'type="unfinished"' "$work/netconv_ja.ts" | grep '<source>'
    exit 1
fi
if ! cmp -s "$work/netconv_ja.ts" "$root/netconv/batch/translations/netconv_ja.ts"; then
    echo "the catalogue holds texts the program no longer has; run lupdate -no-obsolete on it:"
    diff "$root/netconv/batch/translations/netconv_ja.ts" "$work/netconv_ja.ts" || true
    exit 1
fi
echo "every text of the command line is translated"
