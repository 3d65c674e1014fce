#!/usr/bin/env bash
# The desktop program with a damaged table: the player reads why on screen,
# and the program exits non-zero once its window closes.
# usage: desktop_bad_table.sh FIRSTFOLK DATA_DIR
set -u
game=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
sed -i 's/^Oasis,/Oasys,/' "$work/data/Csv/N_Terrain - jp.csv"
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
FIRSTFOLK_RESOURCES="$work/data" xvfb-run -a -s "-screen 0 1280x720x24" "$game" --seed 7 --no-audio \
    --data-dir "$work/store" --frames 20 --screenshot "$work/shot.png" \
    --print-rect Canvas/BoxNotice/TextNotice >"$work/out" 2>"$work/err"
rc=$?
failed=0
[ "$rc" -ne 0 ] || { echo "FAIL: firstfolk exited 0 after a failed start"; failed=1; }
grep -q '^rect Canvas/BoxNotice/TextNotice .* 1 ' "$work/out" || { echo "FAIL: no notice on screen"; failed=1; }
grep -q '始められませんでした' "$work/out" || { echo "FAIL: the notice does not say the game could not start"; failed=1; }
grep -q 'Oasys' "$work/err" || { echo "FAIL: no error line naming the bad cell"; failed=1; }
cat "$work/out" "$work/err"
exit $failed
