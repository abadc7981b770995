#!/usr/bin/env bash
# The window's own cost on a large board beside the command line's: both convert the same boards
# made by the corpus generator, alternately, and the medians of wall time and peak memory are
# printed. The window runs unattended on the offscreen platform (NETCONV_WINDOW_SCREENSHOT closes
# its boxes and ends it), so its figures hold its fixed waits and the blink of its notice; the
# run of a tiny board with the same waits is subtracted to leave its own cost.
# Usage: bench/window.sh [BUILD_DIR] [NETS] [ROUNDS]   (defaults: build 100000 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
nets=${2:-100000}
rounds=${3:-3}
scale=../shared/corpus/tools/scale.py
window=$build/window/PADS_Net
cli=$build/netconv/batch/netconv
if [ ! -x "$window" ] || [ ! -x "$cli" ] || [ ! -f "$scale" ]; then
    echo "needs the built window and command line under $build and $scale" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tiny board repeats labels, so it has the large one's count-mismatch tone too.
python3 "$scale" --nets 20 --seed 1 --repeat-rate 0.3 -o "$work/tiny.net"
python3 "$scale" --nets "$nets" --seed 1 -o "$work/big.net"

# Runs one conversion in a fresh copy of the board; prints "seconds kilobytes".
measure() {
    local what=$1 board=$2 dir
    dir=$(mktemp -d -p "$work")
    cp "$work/$board.net" "$dir/"
    if [ "$what" = window ]; then
        QT_QPA_PLATFORM=offscreen NETCONV_WINDOW_SCREENSHOT="$dir/shot.png" \
            /usr/bin/time -f '%e %M' -o "$dir/time" "$window" "$dir/$board.net" >/dev/null 2>&1
    else
        /usr/bin/time -f '%e %M' -o "$dir/time" "$cli" --format PADS --join-marks yes \
            "$dir/$board.net" >/dev/null 2>&1
    fi
    cat "$dir/time"
    rm -rf "$dir"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -A seconds kilobytes
for ((round = 0; round < rounds; ++round)); do
    for run in "cli big" "window big" "cli tiny" "window tiny"; do
        read -r s k < <(measure $run)
        seconds[$run]+="$s "
        kilobytes[$run]+="$k "
    done
done
for run in "cli big" "window big" "cli tiny" "window tiny"; do
    s=$(tr ' ' '\n' <<<"${seconds[$run]}" | grep . | median)
    k=$(tr ' ' '\n' <<<"${kilobytes[$run]}" | grep . | median)
    printf '%-12s %7.2f s %8d KB\n' "$run" "$s" "$k"
    declare "s_${run// /_}=$s" "k_${run// /_}=$k"
done
awk -v wb="$s_window_big" -v wt="$s_window_tiny" -v cb="$s_cli_big" \
    -v mwb="$k_window_big" -v mwt="$k_window_tiny" -v mcb="$k_cli_big" -v mct="$k_cli_tiny" \
    'BEGIN {
        printf "window own time %.2f s (the command line %.2f s)\n", wb - wt, cb
        printf "window own memory %d KB (the command line %d KB)\n", mwb - mwt, mcb - mct
    }'
