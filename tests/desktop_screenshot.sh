#!/usr/bin/env bash
# Plays the desktop program under a virtual display with Mesa's software
# renderer, walks the avatar by a scripted stick, and checks the screenshots:
# the world is drawn (sea and land colours), the avatar moved, and the
# continent label shows glyphs once the game shows it.
# usage: desktop_screenshot.sh FIRSTFOLK PNG_CHECK WORK_DIR
set -euo pipefail
game=$1
check=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

cat >"$work/stick.txt" <<'SCRIPT'
# Stand while the title fades, then walk up and to the right.
1 0 0
40 0.6 0.8
SCRIPT

label=Canvas/BoxNameContinent/TextNameContinent
export LIBGL_ALWAYS_SOFTWARE=1
# The GL driver and X keep allocations until exit; they are not the game's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# run NAME FRAMES: screenshot after FRAMES frames; prints the program's report.
run() {
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --seed 7 --data-dir "$work/data-$1" \
        --input-script "$work/stick.txt" --frames "$2" --screenshot "$work/$1.png" \
        --print-avatar --print-rect "$label" >"$work/$1.txt" 2>"$work/$1.err" ||
        { echo "FAIL: firstfolk exited with $? ($1)"; cat "$work/$1.err"; exit 1; }
    cat "$work/$1.txt"
}

run early 30
run late 240
failed=0

"$check" world "$work/early.png" || { echo "FAIL: the world's sea and land colours are not both on screen"; failed=1; }

read -r _ x0 _ z0 < <(grep '^avatar ' "$work/early.txt" | sed 's/^avatar none$/avatar - - -/') || true
read -r _ x1 _ z1 < <(grep '^avatar ' "$work/late.txt" | sed 's/^avatar none$/avatar - - -/') || true
if [ "${x0:--}" = - ] || [ "${x1:--}" = - ]; then
    echo "FAIL: the scene has no avatar"
    failed=1
elif awk -v a="$x0" -v b="$z0" -v c="$x1" -v d="$z1" 'BEGIN { exit !((c-a)^2 + (d-b)^2 > 1.0) }'; then
    echo "ok: the avatar walked from ($x0, $z0) to ($x1, $z1)"
    "$check" differ "$work/early.png" "$work/late.png" || { echo "FAIL: the picture did not change"; failed=1; }
else
    echo "FAIL: the avatar stayed at ($x0, $z0) under a pushed stick"
    failed=1
fi

# rect PATH X Y W H SHOWN TEXT
rect=$(grep "^rect $label " "$work/late.txt" || true)
read -r _ _ rx ry rw rh shown text <<<"$rect" || true
if [ "${rx:-none}" = none ]; then
    echo "SKIP: the scene has no continent label yet"
elif [ "${shown:-0}" != 1 ]; then
    echo "SKIP: the continent label is not shown at frame 240 (shown by the avatar's continent entry)"
else
    echo "label: \"$text\""
    "$check" ink "$work/late.png" "$rx" "$ry" "$rw" "$rh" ||
        { echo "FAIL: no glyphs in the continent label's box"; failed=1; }
fi
exit $failed
