#!/bin/bash
# Times the command line against a bare CP932 round trip of the same file on generated boards,
# and on boards of extreme shapes against an older build.
#
#   bench/ratio.sh [-n NETCONV] [-o OLD] [-f FORMAT] [-r ROUNDS] [-g GENERATOR] [-c CORES]
#                  [-s all|none|SHAPE,...] [-B] [NETS...]
#
# The board table: for each size (default 200000 and 1000000 nets) it generates the board with
# bench/make_board.py, or with -g scale the corpus's ../shared/corpus/tools/scale.py (seed 1), in
# a temporary directory, then runs ROUNDS times (default 5), alternately,
# `netconv --format FORMAT --join-marks yes BOARD` and
# `iconv -f CP932 -t UTF-8 BOARD | iconv -f UTF-8 -t CP932`, each on every core and on the cores
# CORES (default 0,1: `taskset -c 0,1`). It prints the fastest wall time of each (the machine may
# be shared: the fastest run is the one least disturbed), the ratio on every core and on CORES,
# the ratio of netconv's CPU time (user + system) to the round trip's, and netconv's peak memory
# (maximum resident set) against the file size. -B leaves this table out.
#
# The shape table: each shape of bench/make_shape.py at sizes a factor 4 apart, and the
# benchmark board written in every format as the source (by NETCONV itself), converted to
# FORMAT by NETCONV and by OLD (default: none) ROUNDS times (at most 3) each, fastest wall time.
# "growth" is how much more the larger size takes than n log n predicts from the smaller one
# (at most 1.0 is no worse than n log n); "vs old" is NETCONV's time against OLD's. OLD is
# called as older builds take it, `OLD --format FORMAT --join-marks yes BOARD` in the board's
# directory, and only on sources in the $NET shape. -s names the shapes to run (board, one-label,
# seven-labels, ground, equal-keys, sorted, reverse, repeated, from-FORMAT, protel), or none.
#
# NETCONV defaults to build-rel/netconv/batch/netconv (a Release build:
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target netconv).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
netconv="$here/../build-rel/netconv/batch/netconv"
old=
format=PADS
rounds=5
cores=0,1
shapes=all
boards=yes
generator="$here/make_board.py"
while getopts "n:o:f:r:g:c:s:B" opt; do
    case $opt in
    n) netconv=$OPTARG ;;
    o) old=$(realpath "$OPTARG") ;;
    f) format=$OPTARG ;;
    r) rounds=$OPTARG ;;
    c) cores=$OPTARG ;;
    s) shapes=$OPTARG ;;
    B) boards=no ;;
    g) case $OPTARG in
        make_board) generator="$here/make_board.py" ;;
        scale) generator="$here/../../shared/corpus/tools/scale.py" ;;
        *) echo "-g takes make_board or scale" >&2; exit 2 ;;
        esac ;;
    *) sed -n '2,30p' "$0" >&2; exit 2 ;;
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

# Wall seconds (to the millisecond, from the shell's clock: GNU time gives hundredths), CPU
# seconds (user + system) and peak kilobytes (from GNU time) of one command.
measure() {
    local TIMEFORMAT=%3R
    { time /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>&1; } 2>"$work/wall" || {
        echo "failed: $*" >&2
        exit 1
    }
    read -r user system peak <"$work/time"
    echo "$(cat "$work/wall") $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $peak"
}

# The smallest value of one column of a file of measurements.
fastest() { cut -d' ' -f"$2" "$1" | sort -g | head -1; }

if [ "$boards" = yes ]; then
    printf "%-9s %8s %10s %9s %7s %10s %9s %7s %7s %9s %7s\n" nets "file MB" "netconv s" "iconv s" \
        ratio "on $cores" "iconv s" ratio "CPU x" "peak MB" "x file"
fi
for nets in "${sizes[@]}"; do
    [ "$boards" = yes ] || break
    board="$work/board-$nets.net"
    python3 "$generator" --nets "$nets" --seed 1 -o "$board"
    bytes=$(stat -c %s "$board")
    for f in many few roundMany roundFew; do : >"$work/$f"; done
    for ((i = 0; i < rounds; i++)); do
        measure "$netconv" --format "$format" --join-marks yes "$board" >>"$work/many"
        measure sh -c 'iconv -f CP932 -t UTF-8 "$1" | iconv -f UTF-8 -t CP932' sh "$board" \
            >>"$work/roundMany"
        measure taskset -c "$cores" "$netconv" --format "$format" --join-marks yes "$board" \
            >>"$work/few"
        measure taskset -c "$cores" sh -c 'iconv -f CP932 -t UTF-8 "$1" | iconv -f UTF-8 -t CP932' \
            sh "$board" >>"$work/roundFew"
    done
    awk -v n="$nets" -v b="$bytes" -v m="$(fastest "$work/many" 1)" \
        -v rm="$(fastest "$work/roundMany" 1)" -v f="$(fastest "$work/few" 1)" \
        -v rf="$(fastest "$work/roundFew" 1)" -v c="$(fastest "$work/few" 2)" \
        -v rc="$(fastest "$work/roundFew" 2)" -v p="$(fastest "$work/many" 3)" 'BEGIN {
        printf "%-9s %8.1f %10.3f %9.3f %6.1fx %10.3f %9.3f %6.1fx %6.1fx %9.0f %6.1fx\n",
            n, b / 1e6, m, rm, m / rm, f, rf, f / rf, c / rc, p / 1024, p * 1024 / b }'
done

[ "$shapes" != none ] || exit 0

# One shape's rows: its boards are made by the command given (with N for the size), then
# converted by netconv and, for the $NET shape, by OLD.
shape_row() {
    local name=$1 n=$2 board=$3 oldToo=$4
    local t o=-
    : >"$work/shape"
    for ((i = 0; i < (rounds < 3 ? rounds : 3); i++)); do
        measure "$netconv" --format "$format" --join-marks yes "$board" >>"$work/shape"
    done
    t=$(fastest "$work/shape" 1)
    if [ -n "$old" ] && [ "$oldToo" = yes ]; then
        : >"$work/oldshape"
        for ((i = 0; i < (rounds < 3 ? rounds : 3); i++)); do
            (cd "$(dirname "$board")" && measure "$old" --format "$format" --join-marks yes \
                "$(basename "$board")") >>"$work/oldshape"
        done
        o=$(fastest "$work/oldshape" 1)
    fi
    local growth=-
    if [ -n "${previous[$name]:-}" ]; then
        read -r pn pt <<<"${previous[$name]}"
        growth=$(awk -v pn="$pn" -v pt="$pt" -v n="$n" -v t="$t" 'BEGIN {
            printf "%.2f", (t / pt) / (n * log(n) / (pn * log(pn))) }')
    fi
    previous[$name]="$n $t"
    awk -v s="$name" -v n="$n" -v b="$(stat -c %s "$board")" -v t="$t" -v o="$o" -v g="$growth" 'BEGIN {
        printf "%-14s %9d %8.1f %10.3f %9s %7s %8s\n", s, n, b / 1e6, t, o,
            g, o == "-" ? "-" : sprintf("%.2fx", t / o) }'
    rm -f "$board"
}

declare -A previous
selected() { [ "$shapes" = all ] || [[ ",$shapes," == *",$1,"* ]]; }
printf "\n%-14s %9s %8s %10s %9s %7s %8s\n" shape n "file MB" "netconv s" "old s" growth "vs old"
for n in 20000 80000 320000; do
    ! selected board || { python3 "$here/make_board.py" --nets "$n" --seed 1 -o "$work/b.net"
        shape_row board "$n" "$work/b.net" yes; }
done
for spec in one-label:20000,80000,320000 seven-labels:20000,80000,320000 \
    ground:131072,524288,2097152 equal-keys:50000,200000,800000 sorted:50000,200000,800000 \
    reverse:50000,200000,800000 repeated:50000,200000,800000; do
    shape=${spec%%:*}
    selected "$shape" || continue
    sizes=${spec#*:}
    for n in ${sizes//,/ }; do
        python3 "$here/make_shape.py" "$shape" "$n" -o "$work/s.net"
        shape_row "$shape" "$n" "$work/s.net" yes
    done
done
# Every format as the source: the benchmark board converted to it, then converted back.
for n in 20000 80000; do
    python3 "$here/make_board.py" --nets "$n" --seed 1 -o "$work/b.net"
    for from in HalvoCAD DK-Magic CR5000/3000 Allegro Telesis PADS Protel; do
        selected "from-${from%%/*}" || continue
        mkdir -p "$work/from"
        "$netconv" -q --format "$from" --join-marks yes -o "$work/from/f.net" "$work/b.net"
        shape_row "from-${from%%/*}" "$n" "$work/from/f.net" no
    done
done
if selected protel; then
    for n in 5000 20000; do
        python3 "$here/make_shape.py" protel "$n" -o "$work/p.net"
        shape_row protel "$n" "$work/p.net" no
    done
fi
