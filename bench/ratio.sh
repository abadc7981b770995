#!/bin/bash
# Times the command line against a bare CP932 round trip of the same file on generated boards.
#
#   bench/ratio.sh [-n NETCONV] [-f FORMAT] [-r ROUNDS] [-g GENERATOR] [NETS...]
#
# For each board size (default 200000 and 1000000 nets) it generates the board with
# bench/make_board.py, or with -g scale the corpus's ../shared/corpus/tools/scale.py (seed 1), in
# a temporary directory, then runs, alternately, ROUNDS times
# (default 5): `netconv --format FORMAT --join-marks yes BOARD` and
# `iconv -f CP932 -t UTF-8 BOARD | iconv -f UTF-8 -t CP932`. It prints the median wall time of
# each, their ratio, and netconv's median peak memory (maximum resident set) against the file
# size. NETCONV defaults to build-rel/netconv/batch/netconv (a Release build:
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target netconv).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
netconv="$here/../build-rel/netconv/batch/netconv"
format=PADS
rounds=5
generator="$here/make_board.py"
while getopts "n:f:r:g:" opt; do
    case $opt in
    n) netconv=$OPTARG ;;
    f) format=$OPTARG ;;
    r) rounds=$OPTARG ;;
    g) case $OPTARG in
        make_board) generator="$here/make_board.py" ;;
        scale) generator="$here/../../shared/corpus/tools/scale.py" ;;
        *) echo "-g takes make_board or scale" >&2; exit 2 ;;
        esac ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(200000 1000000)
netconv=$(realpath "$netconv")
[ -x "$netconv" ] || { echo "no netconv at $netconv; build it first or give -n" >&2; exit 2; }
[ -f "$generator" ] || { echo "no board generator at $generator" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds (to the millisecond, from the shell's clock: GNU time gives hundredths, a seventh of
# the round trip of the smaller board) and kilobytes (from GNU time) of one command.
measure() {
    local TIMEFORMAT=%3R
    { time /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>&1; } 2>"$work/wall" || {
        echo "failed: $*" >&2
        exit 1
    }
    echo "$(cat "$work/wall") $(cat "$work/time")"
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf "%-10s %10s %12s %10s %8s %12s %8s\n" nets "file MB" "netconv s" "iconv s" ratio "peak MB" "x file"
for nets in "${sizes[@]}"; do
    board="$work/board-$nets.net"
    python3 "$generator" --nets "$nets" --seed 1 -o "$board"
    bytes=$(stat -c %s "$board")
    : >"$work/netconv" && : >"$work/iconv"
    for ((i = 0; i < rounds; i++)); do
        measure "$netconv" --format "$format" --join-marks yes "$board" >>"$work/netconv"
        measure sh -c 'iconv -f CP932 -t UTF-8 "$1" | iconv -f UTF-8 -t CP932' sh "$board" \
            >>"$work/iconv"
    done
    conv=$(cut -d' ' -f1 "$work/netconv" | median)
    round=$(cut -d' ' -f1 "$work/iconv" | median)
    peak=$(cut -d' ' -f2 "$work/netconv" | median)
    awk -v n="$nets" -v b="$bytes" -v c="$conv" -v r="$round" -v p="$peak" 'BEGIN {
        printf "%-10s %10.1f %12.3f %10.3f %7.1fx %12.0f %7.1fx\n",
            n, b / 1e6, c, r, c / r, p / 1024, p * 1024 / b }'
done
