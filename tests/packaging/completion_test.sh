#!/usr/bin/env bash
# Drives netconv's bash completion as bash calls it at a TAB, and checks the replies.
set -uo pipefail
source "$(dirname "$0")/../../packaging/netconv.bash-completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch "my board.net" "my other.net" plain.net
mkdir "my dir"

failures=0
# expect "REPLY|REPLY|..." WORD...: the words of the command line, the last one being completed.
expect()
{
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _netconv
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
    if [[ $got != "$want" ]]; then
        echo "FAIL: netconv ${*:2}<TAB>: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

expect "my board.net|my dir|my other.net" netconv my
expect "my board.net|my dir|my other.net" netconv -f PADS my
expect "my dir" netconv -d my
expect "PADS|PADS_Net" netconv --format pa
expect "PADS|PADS_Net" netconv --format = pa
expect "--format=PADS|--format=PADS_Net" netconv --format=pa
expect "cp932" netconv --encoding = c
expect "kicad" netconv --from = K
expect "yes" netconv -j y
expect "--from" netconv --fr
expect "--threads" netconv --thr
expect "1" netconv --threads 1
expect "my board.net|my dir|my other.net" netconv --trace = my

[[ $failures -eq 0 ]] && echo "all completions as expected"
exit $((failures > 0))
