#!/usr/bin/env bash
# A save the runner cannot load: its summary says the world was generated,
# the store is kept beside it, and the next save leaves that copy alone.
set -u
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
store="$work/store"
"$sim" --seed 7 --seconds 1 --data-dir "$store" --save >"$work/first" 2>&1 || {
    echo "the first run failed"; cat "$work/first"; exit 1; }
# Altitudes that are not Base64.
sed -i 's/^\(s\tNO標高\t\).*/\1@@@@/' "$store/settings.txt"
cp "$store/settings.txt" "$work/refused"
"$sim" --seed 7 --seconds 1 --data-dir "$store" --save >"$work/out" 2>"$work/err"
rc=$?
failed=0
[ "$rc" -eq 0 ] || { echo "the second run exited $rc"; failed=1; }
grep -q 'world: generated' "$work/out" || { echo "the summary does not say the world was generated:"; failed=1; }
copies=("$store"/settings.txt.refused-*)
if [ ! -f "${copies[0]}" ]; then
    echo "no copy of the refused store was kept"; failed=1
elif ! cmp -s "${copies[0]}" "$work/refused"; then
    echo "the copy is not the refused store"; failed=1
fi
grep -q 'the saved world cannot be loaded' "$work/err" || { echo "no error line for the refused save"; failed=1; }
cat "$work/out" "$work/err"
exit $failed
