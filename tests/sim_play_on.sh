#!/usr/bin/env bash
# With --play-on the autoplayer starts a new world from the system menu once
# one is cleared and plays on in it: on SIM's small world of seed 4 the first
# world is cleared after about thirteen minutes with the avatar touching a
# person (which hides the system menu's toggle until it steps away), and the
# next world must begin, keep its rules and get its first person, while the
# store keeps the clear.
set -euo pipefail
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$sim" --seed 4 --size 9 --seconds 900 --play-on --check-invariants --data-dir "$work/data" \
    >"$work/out" 2>"$work/err" || status=$?
fail() {
    echo "$1"
    tail -n 8 "$work/out"
    cat "$work/err"
    exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q '^  world 1: cleared at t=[0-9]*s.*world 2 begins' "$work/out" || fail "no new world after the clear"
grep -q '^  played on: 1 new worlds$' "$work/out" || fail "the autoplayer did not count its new world"
# The new world's minute lines: someone lives there again.
begins=$(sed -nE 's/.*world 2 begins at t=([0-9]+)s/\1/p' "$work/out")
awk -v b="$begins" '/^  t= *[0-9]+s people/ { t = $1; sub(/^t=/, "", t); if ($1 == "t=") t = $2;
    sub(/s$/, "", t); if (t + 0 > b + 60 && $0 ~ / on 1:[1-9]/) found = 1 } END { exit !found }' "$work/out" ||
    fail "nobody lives on the new world's first continent"
grep -qP '^i\tintReward\t1$' "$work/data/settings.txt" || fail "the cleared world was not counted in the store"
