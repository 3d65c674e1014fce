#!/usr/bin/env bash
# The autoplayer plays SECONDS of a fresh world of SEED with every rule of the
# world checked each simulated second; a broken rule ends the run with status 3.
# The last line must be the run's JSON record.
set -euo pipefail
sim=$1 seed=$2 seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sim" --seed "$seed" --seconds "$seconds" --autoplay --check-invariants --data-dir "$work" >"$work/out" 2>"$work/err" || {
    status=$?
    tail -5 "$work/out"
    cat "$work/err"
    exit "$status"
}
last=$(tail -1 "$work/out")
case $last in
'{"seed":'"$seed"',"seconds":'*'"max_population":'*'}') ;;
*)
    echo "last line is not the run's record: $last"
    exit 1
    ;;
esac
grep -q '"foundings":[1-9]' <<<"$last" || {
    echo "no village was founded in $seconds s: $last"
    exit 1
}
