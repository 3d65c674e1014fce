#!/usr/bin/env bash
# The headless runner leaves the world exactly as the desktop program does:
# one seed and one input script (the first person placed, its role changed,
# the avatar walking and dashing about while the person works, then the
# system menu's save), played by the window under a virtual display and by
# firstfolk-sim, give the same saved store, key for key, but for the
# window's own size.
# usage: desktop_matches_sim.sh FIRSTFOLK FIRSTFOLK_SIM WORK_DIR
set -u
game=$1
sim=$2
work=$3
rm -rf "$work"
mkdir -p "$work/window" "$work/headless"

cat >"$work/script.txt" <<'SCRIPT'
1 0 0
90 tap Canvas/PutPeple
100 tap Canvas/BoxInteraction/PeopleRoleChange
120 0.6 0.8
300 -1 0.3
420 0 -1
600 0.3 0.3
900 0 0
1500 -0.8 -0.6
1700 0 0
1780 tap Canvas/GroupSystem/ButtonSystemOn
1790 tap Canvas/GroupSystem/BoxSystemMenu/ButtonSave
1800 tap Canvas/BoxDisCommon/Save
1810 0 0
SCRIPT

failed=0
export LIBGL_ALWAYS_SOFTWARE=1
# The GL driver and X keep allocations until exit; they are not the game's leaks. The runner keeps the check.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --seed 11 --input-script "$work/script.txt" \
    --data-dir "$work/window" --no-audio >"$work/window.out" 2>&1 || {
    echo "the desktop program failed"; cat "$work/window.out"; exit 1; }
"$sim" --seed 11 --input-script "$work/script.txt" --seconds 600 --data-dir "$work/headless" \
    >"$work/headless.out" 2>&1 || { echo "the headless runner failed"; cat "$work/headless.out"; exit 1; }
grep -q 'in 1811 frames' "$work/headless.out" || { echo "the headless runner did not stop at the script's end"; failed=1; }
for run in window headless; do
    if grep -q 'nothing to tap' "$work/$run/firstfolk.log"; then
        echo "a tap of the script missed in the $run run:"; grep 'nothing to tap' "$work/$run/firstfolk.log"; failed=1
    fi
    # The window's size is the desktop program's own, not the world's.
    grep -v $'^i\tdesktop\\.' "$work/$run/settings.txt" >"$work/$run.store"
done
grep -q $'^i\tINTCOUNTPEOPLE\t[1-9]' "$work/headless.store" || { echo "the script's save holds nobody"; failed=1; }
if ! cmp -s "$work/window.store" "$work/headless.store"; then
    echo "the stores differ (window <, headless >):"
    diff "$work/window.store" "$work/headless.store" | cut -c1-160 | head -20
    failed=1
fi
exit $failed
