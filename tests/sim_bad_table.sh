#!/usr/bin/env bash
# The runner must stop with one error line and a non-zero status when a table is damaged.
set -u
sim=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
sed -i 's/^Oasis,/Oasys,/' "$work/data/Csv/N_Terrain - jp.csv"
FIRSTFOLK_RESOURCES="$work/data" "$sim" --seconds 1 --data-dir "$work/store" >"$work/out" 2>"$work/err"
rc=$?
if [ "$rc" -eq 0 ]; then
    echo "runner exited 0 on a damaged table"; cat "$work/out" "$work/err"; exit 1
fi
if ! grep -q 'N_Terrain - jp' "$work/err" || ! grep -q 'Oasys' "$work/err"; then
    echo "error output does not name the resource and the text:"; cat "$work/err"; exit 1
fi
echo "runner stopped with status $rc:"; cat "$work/err"
