#!/bin/bash
# Times what --verify adds to a conversion and what --compare takes, against the conversion.
#
#   bench/checks.sh [-n NETCONV] [-f FORMAT] [-r ROUNDS] [-c CORES] [NETS...]
#
# For each size (default 200000 and 1000000 nets) it generates a board with the corpus's
# ../shared/corpus/tools/scale.py (seed 1) in a temporary directory and runs, alternately, ROUNDS
# times (default 3): `netconv --format FORMAT --join-marks yes BOARD`, the same with --verify,
# and `netconv --compare --join-marks yes BOARD OUTPUT` of the board with its output (which must
# compare equal), on the cores CORES (taskset's list, "8,9") or on all of them. It prints the
# fastest wall times, what --verify adds and the comparison's time as shares of the conversion's,
# and the comparison's peak memory.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
netconv="$here/../build-rel/netconv/batch/netconv"
format=PADS
rounds=3
cores=
while getopts "n:f:r:c:" opt; do
    case $opt in
    n) netconv=$OPTARG ;;
    f) format=$OPTARG ;;
    r) rounds=$OPTARG ;;
    c) cores=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(200000 1000000)
netconv=$(realpath "$netconv")
[ -x "$netconv" ] || { echo "no netconv at $netconv; build it first or give -n" >&2; exit 2; }
generator="$here/../../shared/corpus/tools/scale.py"
[ -f "$generator" ] || { echo "no board generator at $generator" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pinned=()
[ -z "$cores" ] || pinned=(taskset -c "$cores")

measure() {
    local TIMEFORMAT=%3R
    { time "${pinned[@]}" /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>&1; } 2>"$work/wall" || {
        echo "failed: $*" >&2
        exit 1
    }
    echo "$(cat "$work/wall") $(cat "$work/time")"
}

fastest() { sort -g | head -1; }

printf "%-10s %10s %10s %9s %11s %9s %12s\n" nets "convert s" "verify s" "+verify" "compare s" "/ convert" "compare MB"
for nets in "${sizes[@]}"; do
    board="$work/board-$nets.net"
    python3 "$generator" --nets "$nets" --seed 1 -o "$board" >/dev/null
    : >"$work/convert" && : >"$work/verify" && : >"$work/compare"
    for ((i = 0; i < rounds; i++)); do
        measure "$netconv" --format "$format" --join-marks yes "$board" >>"$work/convert"
        measure "$netconv" --format "$format" --join-marks yes --verify "$board" >>"$work/verify"
        output=$(ls "$work"/board-"$nets"-*.NET)
        measure "$netconv" --compare --join-marks yes "$board" "$output" >>"$work/compare"
    done
    convert=$(cut -d' ' -f1 "$work/convert" | fastest)
    verify=$(cut -d' ' -f1 "$work/verify" | fastest)
    compare=$(cut -d' ' -f1 "$work/compare" | fastest)
    peak=$(cut -d' ' -f2 "$work/compare" | fastest)
    awk -v n="$nets" -v c="$convert" -v v="$verify" -v k="$compare" -v p="$peak" 'BEGIN {
        printf "%-10s %10.3f %10.3f %8.2fx %11.3f %8.2fx %12.0f\n",
            n, c, v, (v - c) / c, k, k / c, p / 1024 }'
done
