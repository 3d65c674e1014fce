#!/usr/bin/env bash
# Plays the desktop program under a virtual display with Mesa's software
# renderer and checks its screenshots:
# - at 1280 x 720, walking by a scripted stick: the world is drawn (sea and
#   land colours), the avatar moved, the picture changed, and nothing is
#   outlined while nothing is selected;
# - at 720 x 1280, 1080 x 2340 and 1280 x 720 (a phone upright, a tall phone,
#   a desktop window): the first person placed and selected is outlined, the
#   continent label shows glyphs, and, with a person selected and with both
#   menus and the save question open, every button is at least 48 dp (a
#   window's shorter side counts as 400 dp) and no two boxes overlap.
# usage: desktop_screenshot.sh FIRSTFOLK PNG_CHECK WORK_DIR
set -euo pipefail
game=$1
check=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

cat >"$work/walk.txt" <<'SCRIPT'
# Stand while the title fades, then walk up and to the right.
1 0 0
40 0.6 0.8
SCRIPT
cat >"$work/select.txt" <<'SCRIPT'
# Place the first person on the avatar's tile: the avatar touches it and selects it.
1 0 0
90 tap Canvas/PutPeple
SCRIPT
cat >"$work/menus.txt" <<'SCRIPT'
# Open the special menu, then the system menu, then ask to save.
1 0 0
90 tap Canvas/GroupSpecial/ButtonSpecialOn
100 tap Canvas/GroupSystem/ButtonSystemOn
110 tap Canvas/GroupSystem/BoxSystemMenu/ButtonSave
SCRIPT

label=Canvas/BoxNameContinent/TextNameContinent
# What is on screen with a person selected, and with the menus open: buttons, then boxes.
select_buttons=(Canvas/BoxInteraction/PeopleRoleChange)
select_boxes=(Canvas/BoxNameContinent Canvas/BoxInteraction Canvas/BoxDisCommon Canvas/Joystick)
menu_buttons=(Canvas/GroupSystem/ButtonSystemOff Canvas/GroupSpecial/ButtonSpecialOff
    Canvas/GroupSystem/BoxSystemMenu/ButtonSave Canvas/GroupSystem/BoxSystemMenu/ButtonNewGame
    Canvas/GroupSpecial/BoxSpecialMenu/ButtonCollectPeople Canvas/GroupSpecial/BoxSpecialMenu/ButtonAltitude
    Canvas/GroupSpecial/BoxSpecialMenu/ButtonResetClimate Canvas/GroupSpecial/BoxSpecialMenu/Impossible
    Canvas/BoxDisCommon/Save)
menu_boxes=(Canvas/GroupSystem Canvas/GroupSystem/BoxSystemMenu Canvas/GroupSpecial
    Canvas/GroupSpecial/BoxSpecialMenu Canvas/BoxCost Canvas/BoxNameContinent Canvas/BoxDisCommon)

export LIBGL_ALWAYS_SOFTWARE=1
# The GL driver and X keep allocations until exit; they are not the game's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# run NAME WIDTH HEIGHT SCRIPT FRAMES [PATH...]: a screenshot after FRAMES
# frames in a window of WIDTH x HEIGHT (the size the store remembers), with
# the rectangles of the nodes at PATH; prints the program's report.
run() {
    local name=$1 width=$2 height=$3 script=$4 frames=$5
    shift 5
    local data="$work/data-$name" args=()
    for path in "$label" "$@"; do args+=(--print-rect "$path"); done
    mkdir -p "$data"
    printf 'firstfolk-settings 1\ni\tdesktop.windowWidth\t%d\ni\tdesktop.windowHeight\t%d\nend\n' \
        "$width" "$height" >"$data/settings.txt"
    xvfb-run -a -s "-screen 0 $((width + 16))x$((height + 16))x24" "$game" --seed 7 --data-dir "$data" \
        --input-script "$work/$script" --frames "$frames" --screenshot "$work/$name.png" --no-audio \
        --print-avatar "${args[@]}" >"$work/$name.txt" 2>"$work/$name.err" ||
        { echo "FAIL: firstfolk exited with $? ($name)"; cat "$work/$name.err"; exit 1; }
    cat "$work/$name.txt"
}
failed=0

run early 1280 720 walk.txt 30
run late 1280 720 walk.txt 240
"$check" world "$work/early.png" || { echo "FAIL: the world's sea and land colours are not both on screen"; failed=1; }
"$check" outline "$work/late.png" 0 || { echo "FAIL: outline colour on screen with nothing selected"; failed=1; }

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

# layout REPORT WIDTH HEIGHT BUTTONS... -- BOXES...: every listed node is
# shown, every button at least 48 dp on both sides, no two boxes overlap.
layout() {
    local report=$1 width=$2 height=$3
    shift 3
    awk -v w="$width" -v h="$height" -v lists="$*" '
        BEGIN {
            dp = (w < h ? w : h) / 400
            n = split(lists, items, " "); kind = "button"
            for (i = 1; i <= n; ++i) { if (items[i] == "--") { kind = "box"; continue } want[items[i]] = kind }
        }
        $1 == "rect" && ($2 in want) {
            seen[$2] = 1
            if ($3 == "none" || $7 != 1) { print "FAIL: " $2 " is not on screen"; bad = 1; next }
            if (want[$2] == "button" && ($5 < 48 * dp - 0.5 || $6 < 48 * dp - 0.5)) {
                printf "FAIL: %s is %.0f x %.0f px, under 48 dp (%.0f px)\n", $2, $5, $6, 48 * dp; bad = 1
            }
            if (want[$2] == "box") { k = ++boxes; name[k] = $2; x[k] = $3; y[k] = $4; bw[k] = $5; bh[k] = $6 }
        }
        END {
            for (p in want) if (!(p in seen)) { print "FAIL: no report for " p; bad = 1 }
            for (i = 1; i <= boxes; ++i) for (j = i + 1; j <= boxes; ++j)
                if (x[i] < x[j] + bw[j] - 0.5 && x[j] < x[i] + bw[i] - 0.5 &&
                    y[i] < y[j] + bh[j] - 0.5 && y[j] < y[i] + bh[i] - 0.5) {
                    print "FAIL: " name[i] " and " name[j] " overlap"; bad = 1
                }
            if (!bad) printf "ok: %d buttons of 48 dp or more, %d boxes apart at %d x %d\n", n - boxes - 1, boxes, w, h
            exit bad
        }' "$report"
}

for size in 720x1280 1080x2340 1280x720; do
    width=${size%x*}
    height=${size#*x}
    run "select-$size" "$width" "$height" select.txt 300 "${select_buttons[@]}" "${select_boxes[@]}"
    run "menus-$size" "$width" "$height" menus.txt 200 "${menu_buttons[@]}" "${menu_boxes[@]}"

    "$check" outline "$work/select-$size.png" ||
        { echo "FAIL: no outline around the selected person at $size"; failed=1; }
    layout "$work/select-$size.txt" "$width" "$height" "${select_buttons[@]}" -- "${select_boxes[@]}" || failed=1
    layout "$work/menus-$size.txt" "$width" "$height" "${menu_buttons[@]}" -- "${menu_boxes[@]}" || failed=1

    # rect PATH X Y W H SHOWN TEXT; shown counts the letters a player can see.
    read -r _ _ rx ry rw rh shown text <<<"$(grep "^rect $label " "$work/select-$size.txt" || true)" || true
    if [ "${rx:-none}" = none ] || [ "${shown:-0}" != 1 ] || [ -z "${text:-}" ]; then
        echo "FAIL: the continent label shows no letters at $size"
        failed=1
    else
        echo "label: \"$text\""
        "$check" ink "$work/select-$size.png" "$rx" "$ry" "$rw" "$rh" ||
            { echo "FAIL: no glyphs in the continent label's box at $size"; failed=1; }
    fi
done
exit $failed
